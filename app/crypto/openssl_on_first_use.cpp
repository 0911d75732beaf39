// The OpenSSL calls of the program, bound to libcrypto when one is first made: nothing before
// the PIN panel needs it, and opening it at start costs time and memory. Each call goes to the
// function of that name and version that the dynamic linker would have bound; a libcrypto that
// cannot be opened ends the program as a missing library at start would have.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

namespace {

constexpr const char *kLibrary = "libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION);
constexpr const char *kVersion = "OPENSSL_3.0.0";

[[noreturn]] void unavailable(const char *what)
{
    const char *why = ::dlerror();
    std::fprintf(stderr, "%s: %s: %s\n", kLibrary, what, why != nullptr ? why : "");
    std::abort();
}

void *library()
{
    // Never closed: the program uses it until it ends.
    static void *const handle = [] {
        void *opened = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (opened == nullptr)
            unavailable("cannot open");
        return opened;
    }();
    return handle;
}

template <typename Function> Function bound(const char *name)
{
    void *const symbol = ::dlvsym(library(), name, kVersion);
    if (symbol == nullptr)
        unavailable(name);
    // POSIX's way from an object to a function pointer.
    Function function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

} // namespace

// The parameter and argument lists come in their own parentheses, a result type bare.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TARNEL_ON_FIRST_USE(result, name, parameters, arguments)                                   \
    extern "C" result name parameters                                                              \
    {                                                                                              \
        static const auto real = bound<decltype(&name)>(#name);                                    \
        return real arguments;                                                                     \
    }
// NOLINTEND(bugprone-macro-parentheses)

TARNEL_ON_FIRST_USE(void, OPENSSL_cleanse, (void *ptr, size_t len), (ptr, len))
TARNEL_ON_FIRST_USE(int, RAND_bytes, (unsigned char *buf, int num), (buf, num))

TARNEL_ON_FIRST_USE(const EVP_MD *, EVP_md5, (void), ())
TARNEL_ON_FIRST_USE(const EVP_MD *, EVP_sha1, (void), ())
TARNEL_ON_FIRST_USE(const EVP_MD *, EVP_sha256, (void), ())
TARNEL_ON_FIRST_USE(EVP_MD *, EVP_MD_fetch,
                    (OSSL_LIB_CTX * ctx, const char *algorithm, const char *properties),
                    (ctx, algorithm, properties))
TARNEL_ON_FIRST_USE(void, EVP_MD_free, (EVP_MD * md), (md))
TARNEL_ON_FIRST_USE(EVP_MD_CTX *, EVP_MD_CTX_new, (void), ())
TARNEL_ON_FIRST_USE(void, EVP_MD_CTX_free, (EVP_MD_CTX * ctx), (ctx))
TARNEL_ON_FIRST_USE(int, EVP_MD_CTX_copy_ex, (EVP_MD_CTX * out, const EVP_MD_CTX *in), (out, in))
TARNEL_ON_FIRST_USE(int, EVP_Digest,
                    (const void *data, size_t count, unsigned char *md, unsigned int *size,
                     const EVP_MD *type, ENGINE *impl),
                    (data, count, md, size, type, impl))
TARNEL_ON_FIRST_USE(int, EVP_DigestInit_ex, (EVP_MD_CTX * ctx, const EVP_MD *type, ENGINE *impl),
                    (ctx, type, impl))
TARNEL_ON_FIRST_USE(int, EVP_DigestUpdate, (EVP_MD_CTX * ctx, const void *d, size_t cnt),
                    (ctx, d, cnt))
TARNEL_ON_FIRST_USE(int, EVP_DigestFinal_ex, (EVP_MD_CTX * ctx, unsigned char *md, unsigned int *s),
                    (ctx, md, s))

TARNEL_ON_FIRST_USE(const EVP_CIPHER *, EVP_aes_256_cbc, (void), ())
TARNEL_ON_FIRST_USE(const EVP_CIPHER *, EVP_aes_256_gcm, (void), ())
TARNEL_ON_FIRST_USE(EVP_CIPHER *, EVP_CIPHER_fetch,
                    (OSSL_LIB_CTX * ctx, const char *algorithm, const char *properties),
                    (ctx, algorithm, properties))
TARNEL_ON_FIRST_USE(void, EVP_CIPHER_free, (EVP_CIPHER * cipher), (cipher))
TARNEL_ON_FIRST_USE(EVP_CIPHER_CTX *, EVP_CIPHER_CTX_new, (void), ())
TARNEL_ON_FIRST_USE(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
TARNEL_ON_FIRST_USE(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void *ptr),
                    (ctx, type, arg, ptr))
TARNEL_ON_FIRST_USE(int, EVP_EncryptInit_ex,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER *cipher, ENGINE *impl,
                     const unsigned char *key, const unsigned char *iv),
                    (ctx, cipher, impl, key, iv))
TARNEL_ON_FIRST_USE(int, EVP_EncryptInit_ex2,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER *cipher, const unsigned char *key,
                     const unsigned char *iv, const OSSL_PARAM params[]),
                    (ctx, cipher, key, iv, params))
TARNEL_ON_FIRST_USE(int, EVP_EncryptUpdate,
                    (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl, const unsigned char *in,
                     int inl),
                    (ctx, out, outl, in, inl))
TARNEL_ON_FIRST_USE(int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl),
                    (ctx, out, outl))
TARNEL_ON_FIRST_USE(int, EVP_DecryptInit_ex,
                    (EVP_CIPHER_CTX * ctx, const EVP_CIPHER *cipher, ENGINE *impl,
                     const unsigned char *key, const unsigned char *iv),
                    (ctx, cipher, impl, key, iv))
TARNEL_ON_FIRST_USE(int, EVP_DecryptUpdate,
                    (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl, const unsigned char *in,
                     int inl),
                    (ctx, out, outl, in, inl))
TARNEL_ON_FIRST_USE(int, EVP_DecryptFinal_ex,
                    (EVP_CIPHER_CTX * ctx, unsigned char *outm, int *outl), (ctx, outm, outl))

TARNEL_ON_FIRST_USE(int, EVP_PBE_scrypt,
                    (const char *pass, size_t passlen, const unsigned char *salt, size_t saltlen,
                     uint64_t N, uint64_t r, uint64_t p, uint64_t maxmem, unsigned char *key,
                     size_t keylen),
                    (pass, passlen, salt, saltlen, N, r, p, maxmem, key, keylen))
TARNEL_ON_FIRST_USE(int, PKCS5_PBKDF2_HMAC,
                    (const char *pass, int passlen, const unsigned char *salt, int saltlen,
                     int iter, const EVP_MD *digest, int keylen, unsigned char *out),
                    (pass, passlen, salt, saltlen, iter, digest, keylen, out))
