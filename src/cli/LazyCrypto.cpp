// OpenSSL's libcrypto for quorvane-cli, loaded on first use instead of at
// start, in the manner of LazyCurl.cpp.
//
// Only the password cipher (encrypt, decrypt, a read with a stored password)
// uses libcrypto, for AES in ECB mode; loading the library at start cost
// every command, `generate` included, a few milliseconds. This file defines
// the nine functions the cipher calls; each forwards to libcrypto, opened
// the first time any of them is called. When the library cannot be opened,
// the failure is written to stderr once and the cipher fails as it does on
// any error of the library (no context: its own error message).

#include <dlfcn.h>
#include <openssl/evp.h>

#include <cstdio>

namespace {

constexpr const char* kLibraryName = "libcrypto.so.3";

struct CryptoFunctions {
    bool loaded = false;
    EVP_CIPHER_CTX* (*ctx_new)() = nullptr;
    void (*ctx_free)(EVP_CIPHER_CTX*) = nullptr;
    int (*ctx_set_padding)(EVP_CIPHER_CTX*, int) = nullptr;
    int (*init_ex)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*,
                   int) = nullptr;
    int (*update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int) = nullptr;
    int (*final_ex)(EVP_CIPHER_CTX*, unsigned char*, int*) = nullptr;
    const EVP_CIPHER* (*aes_128_ecb)() = nullptr;
    const EVP_CIPHER* (*aes_192_ecb)() = nullptr;
    const EVP_CIPHER* (*aes_256_ecb)() = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

CryptoFunctions Open()
{
    CryptoFunctions f;
    // Kept open until the process ends.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    f.loaded = library && Resolve(library, "EVP_CIPHER_CTX_new", f.ctx_new)
        && Resolve(library, "EVP_CIPHER_CTX_free", f.ctx_free)
        && Resolve(library, "EVP_CIPHER_CTX_set_padding", f.ctx_set_padding)
        && Resolve(library, "EVP_CipherInit_ex", f.init_ex) && Resolve(library, "EVP_CipherUpdate", f.update)
        && Resolve(library, "EVP_CipherFinal_ex", f.final_ex) && Resolve(library, "EVP_aes_128_ecb", f.aes_128_ecb)
        && Resolve(library, "EVP_aes_192_ecb", f.aes_192_ecb) && Resolve(library, "EVP_aes_256_ecb", f.aes_256_ecb);
    if (!f.loaded) {
        std::fprintf(stderr, "quorvane-cli: %s could not be loaded: %s\n", kLibraryName, dlerror());
        f = CryptoFunctions{};
    }
    return f;
}

// Opened once, on the first call (a function-local static is initialised
// exactly once, also when threads race to it).
const CryptoFunctions& Crypto()
{
    static const CryptoFunctions functions = Open();
    return functions;
}

} // namespace

extern "C" {

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new()
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.ctx_new() : nullptr;
}

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* context)
{
    const CryptoFunctions& c = Crypto();
    if (c.loaded)
        c.ctx_free(context);
}

int EVP_CIPHER_CTX_set_padding(EVP_CIPHER_CTX* context, int padding)
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.ctx_set_padding(context, padding) : 0;
}

int EVP_CipherInit_ex(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, ENGINE* engine, const unsigned char* key,
                      const unsigned char* iv, int encrypt)
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.init_ex(context, cipher, engine, key, iv, encrypt) : 0;
}

int EVP_CipherUpdate(EVP_CIPHER_CTX* context, unsigned char* out, int* outLength, const unsigned char* in, int inLength)
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.update(context, out, outLength, in, inLength) : 0;
}

int EVP_CipherFinal_ex(EVP_CIPHER_CTX* context, unsigned char* out, int* outLength)
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.final_ex(context, out, outLength) : 0;
}

const EVP_CIPHER* EVP_aes_128_ecb()
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.aes_128_ecb() : nullptr;
}

const EVP_CIPHER* EVP_aes_192_ecb()
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.aes_192_ecb() : nullptr;
}

const EVP_CIPHER* EVP_aes_256_ecb()
{
    const CryptoFunctions& c = Crypto();
    return c.loaded ? c.aes_256_ecb() : nullptr;
}

} // extern "C"
