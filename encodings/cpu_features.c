/* C, because the C library's feature header is C: clang++ rejects its _Bool. */
#include "encodings/cpu_features.h"

#if defined(__x86_64__)
#include <sys/platform/x86.h>

int icv_cpu_has_ssse3(void) {
    return CPU_FEATURE_ACTIVE(SSSE3);
}
int icv_cpu_has_avx2(void) {
    return CPU_FEATURE_ACTIVE(AVX2);
}
#else
int icv_cpu_has_ssse3(void) {
    return 0;
}
int icv_cpu_has_avx2(void) {
    return 0;
}
#endif
