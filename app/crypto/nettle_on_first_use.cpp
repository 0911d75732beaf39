// The Nettle calls of unlocking, opened at the first: a small library, where libcrypto would
// cost megabytes of memory from the first unlock on.
#include "on_first_use.h"

#include <nettle/aes.h>
#include <nettle/ctr.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>

#define TARNEL_NETTLE(result, name, parameters, arguments)                                         \
    TARNEL_ON_FIRST_USE("libnettle.so.8", "NETTLE_8", result, name, parameters, arguments)

TARNEL_NETTLE(void, nettle_aes256_set_encrypt_key, (struct aes256_ctx * ctx, const uint8_t *key),
              (ctx, key))
TARNEL_NETTLE(void, nettle_aes256_encrypt,
              (const struct aes256_ctx *ctx, size_t length, uint8_t *dst, const uint8_t *src),
              (ctx, length, dst, src))
TARNEL_NETTLE(void, nettle_ctr_crypt,
              (const void *ctx, nettle_cipher_func *f, size_t block_size, uint8_t *ctr,
               size_t length, uint8_t *dst, const uint8_t *src),
              (ctx, f, block_size, ctr, length, dst, src))

TARNEL_NETTLE(void, nettle_md5_init, (struct md5_ctx * ctx), (ctx))
TARNEL_NETTLE(void, nettle_md5_update, (struct md5_ctx * ctx, size_t length, const uint8_t *data),
              (ctx, length, data))
TARNEL_NETTLE(void, nettle_md5_digest, (struct md5_ctx * ctx, size_t length, uint8_t *digest),
              (ctx, length, digest))

TARNEL_NETTLE(void, nettle_hmac_sha1_set_key,
              (struct hmac_sha1_ctx * ctx, size_t key_length, const uint8_t *key),
              (ctx, key_length, key))
TARNEL_NETTLE(void, nettle_hmac_sha1_update,
              (struct hmac_sha1_ctx * ctx, size_t length, const uint8_t *data), (ctx, length, data))
TARNEL_NETTLE(void, nettle_hmac_sha1_digest,
              (struct hmac_sha1_ctx * ctx, size_t length, uint8_t *digest), (ctx, length, digest))
