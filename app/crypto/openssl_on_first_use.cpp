// The OpenSSL calls of the program: only importing and exporting other apps' files need them.
#include "on_first_use.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/rand.h>

#define TARNEL_OPENSSL(result, name, parameters, arguments)                                        \
    TARNEL_ON_FIRST_USE("libcrypto.so." OPENSSL_MSTR(OPENSSL_SHLIB_VERSION), "OPENSSL_3.0.0",      \
                        result, name, parameters, arguments)

TARNEL_OPENSSL(void, OPENSSL_cleanse, (void *ptr, size_t len), (ptr, len))
TARNEL_OPENSSL(int, RAND_bytes, (unsigned char *buf, int num), (buf, num))

TARNEL_OPENSSL(const EVP_MD *, EVP_sha1, (void), ())
TARNEL_OPENSSL(const EVP_MD *, EVP_sha256, (void), ())

TARNEL_OPENSSL(const EVP_CIPHER *, EVP_aes_256_cbc, (void), ())
TARNEL_OPENSSL(const EVP_CIPHER *, EVP_aes_256_gcm, (void), ())
TARNEL_OPENSSL(EVP_CIPHER_CTX *, EVP_CIPHER_CTX_new, (void), ())
TARNEL_OPENSSL(void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX * c), (c))
TARNEL_OPENSSL(int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void *ptr),
               (ctx, type, arg, ptr))
TARNEL_OPENSSL(int, EVP_EncryptInit_ex,
               (EVP_CIPHER_CTX * ctx, const EVP_CIPHER *cipher, ENGINE *impl,
                const unsigned char *key, const unsigned char *iv),
               (ctx, cipher, impl, key, iv))
TARNEL_OPENSSL(int, EVP_EncryptUpdate,
               (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl, const unsigned char *in,
                int inl),
               (ctx, out, outl, in, inl))
TARNEL_OPENSSL(int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl),
               (ctx, out, outl))
TARNEL_OPENSSL(int, EVP_DecryptInit_ex,
               (EVP_CIPHER_CTX * ctx, const EVP_CIPHER *cipher, ENGINE *impl,
                const unsigned char *key, const unsigned char *iv),
               (ctx, cipher, impl, key, iv))
TARNEL_OPENSSL(int, EVP_DecryptUpdate,
               (EVP_CIPHER_CTX * ctx, unsigned char *out, int *outl, const unsigned char *in,
                int inl),
               (ctx, out, outl, in, inl))
TARNEL_OPENSSL(int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char *outm, int *outl),
               (ctx, outm, outl))

TARNEL_OPENSSL(int, EVP_PBE_scrypt,
               (const char *pass, size_t passlen, const unsigned char *salt, size_t saltlen,
                uint64_t N, uint64_t r, uint64_t p, uint64_t maxmem, unsigned char *key,
                size_t keylen),
               (pass, passlen, salt, saltlen, N, r, p, maxmem, key, keylen))
TARNEL_OPENSSL(int, PKCS5_PBKDF2_HMAC,
               (const char *pass, int passlen, const unsigned char *salt, int saltlen, int iter,
                const EVP_MD *digest, int keylen, unsigned char *out),
               (pass, passlen, salt, saltlen, iter, digest, keylen, out))
