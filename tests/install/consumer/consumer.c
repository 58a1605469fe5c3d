/* A program that uses an installed johap92conv: it loads the module from the
 * default module path, converts a Hangul syllable and a letter, and prints
 * the module file it used, which must lie below the prefix given as the
 * first argument. */
#include <johap92conv/icv_host.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
    const char *prefix = argc > 1 ? argv[1] : "";
    icv_host_error err;
    icv_host_module *module = icv_host_module_load("UCS-2LE", "JOHAP92", NULL, &err);
    if (module == NULL) {
        fprintf(stderr, "consumer: %s\n", err.message);
        return 1;
    }
    const char *file = icv_host_module_file(module);
    const int installed = strncmp(file, prefix, strlen(prefix)) == 0;
    printf("module %s\n", file);
    icv_host_conv *conv = icv_host_open(module, &err);
    if (conv == NULL) {
        fprintf(stderr, "consumer: %s\n", err.message);
        return 1;
    }
    const char input[] =
        "\x00\xac"
        "A\0";
    char output[8];
    const char *in = input;
    char *out = output;
    size_t in_left = 4, out_left = sizeof output;
    const size_t result = icv_host_convert(conv, &in, &in_left, &out, &out_left);
    icv_host_close(conv);
    icv_host_module_release(module);
    const int converted = result == 0 && out - output == 3 &&
                          memcmp(output,
                                 "\x88\x61"
                                 "A",
                                 3) == 0;
    if (!converted)
        fprintf(stderr, "consumer: wrong conversion\n");
    if (!installed)
        fprintf(stderr, "consumer: the module is not the one below %s\n", prefix);
    return converted && installed ? 0 : 1;
}
