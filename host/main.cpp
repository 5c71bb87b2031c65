#include <cstdio>

int main(int argc, char** argv) {
    (void)argv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: vornix-host info|render|validate PLUGIN ...\n");
        return 2;
    }
    return 0;
}
