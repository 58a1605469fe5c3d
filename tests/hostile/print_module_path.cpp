// Prints the module path the host library uses for this process.
#include <cstdio>

#include "johap92conv/icv_host.h"

int main() {
    char path[4096];
    icv_host_module_path(nullptr, path, sizeof path);
    std::printf("%s\n", path);
    return 0;
}
