#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa unloads its software driver when the GL context goes; the leak checker then cannot name
    // the driver's own allocations and reports them as ours. Keeping the driver mapped lets
    // tests/lsan.supp tell them apart.
    for (const char* lib :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so",
          "libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
