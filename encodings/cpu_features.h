/* What the processor offers, as the C library has already found out: asking
 * it costs a load, where the instruction itself may trap to a hypervisor. */
#ifndef ICV_CPU_FEATURES_H
#define ICV_CPU_FEATURES_H

#ifdef __cplusplus
extern "C" {
#endif

int icv_cpu_has_ssse3(void);
int icv_cpu_has_avx2(void);

#ifdef __cplusplus
}
#endif

#endif
