#!/usr/bin/env python3
"""Opens an Aegis vault with code apart from ours, as Aegis's published format describes it:
scrypt (hashlib) unwraps the master key of a password slot, AES-256-GCM (cryptography) opens
the database.

Reads {"password": ..., "vault": ...} as JSON on standard input, so that neither reaches the
command line. Prints one JSON object: the database's version and field names, and each entry's
issuer, name, field names, info without the secret, and the SHA-256 of the secret. No secret
and no key is ever printed.
"""
import base64
import hashlib
import json
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

PASSWORD_SLOT = 1


def gcm_open(key, params, ciphertext):
    nonce = bytes.fromhex(params["nonce"])
    tag = bytes.fromhex(params["tag"])
    return AESGCM(key).decrypt(nonce, ciphertext + tag, None)


def master_key(header, password):
    for slot in header["slots"]:
        if slot["type"] != PASSWORD_SLOT:
            continue
        # scrypt's table alone takes 128 * r * n bytes: 32 MiB for Aegis's parameters.
        derived = hashlib.scrypt(password, salt=bytes.fromhex(slot["salt"]), n=slot["n"],
                                 r=slot["r"], p=slot["p"], maxmem=256 * 1024 * 1024, dklen=32)
        try:
            return gcm_open(derived, slot["key_params"], bytes.fromhex(slot["key"]))
        except InvalidTag:
            continue
    return None


def main():
    given = json.load(sys.stdin)
    vault = json.loads(given["vault"])
    master = master_key(vault["header"], given["password"].encode("utf-8"))
    if master is None:
        print("no password slot opens with this password", file=sys.stderr)
        return 2
    database = json.loads(gcm_open(master, vault["header"]["params"],
                                   base64.b64decode(vault["db"], validate=True)))
    entries = []
    for entry in database["entries"]:
        info = dict(entry["info"])
        secret = info.pop("secret")
        entries.append({
            "fields": sorted(entry),
            "type": entry["type"],
            "uuid": entry["uuid"],
            "issuer": entry["issuer"],
            "name": entry["name"],
            "note": entry["note"],
            "favorite": entry["favorite"],
            "icon": entry["icon"],
            "groups": entry["groups"],
            "info_fields": sorted(entry["info"]),
            "info": info,
            "secret_sha256": hashlib.sha256(secret.encode("ascii")).hexdigest(),
        })
    json.dump({"version": database["version"], "fields": sorted(database),
               "groups": database["groups"], "entries": entries}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
