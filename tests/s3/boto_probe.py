"""Sends one request with boto3 (a signer we did not write) and prints how it ended:
"OK" or the S3 error code.

Usage: boto_probe.py ENDPOINT_URL CA_FILE BUCKET CASE, where CASE is one of
  good            put an object with its Content-MD5, read it back, compare
  wrong-secret    put signed with a wrong secret key
  changed-header  put whose signed Content-Type is changed after signing
  wrong-md5       put whose Content-MD5 is not the body's
  copy            put an object, copy it on the server, read the copy back, compare
  unsigned-amz    put with an x-amz-copy-source header added after signing
"""

import base64
import hashlib
import sys

import boto3
from botocore.config import Config
from botocore.exceptions import ClientError

endpoint, ca_file, bucket, case = sys.argv[1:5]
body = b"probe body \x00\xff" * 100


def client(secret="S3RVER"):
    return boto3.client(
        "s3",
        endpoint_url=endpoint,
        verify=ca_file,
        region_name="us-east-1",
        aws_access_key_id="S3RVER",
        aws_secret_access_key=secret,
        config=Config(signature_version="s3v4", s3={"addressing_style": "path"},
                      retries={"max_attempts": 1}),
    )


def md5(data):
    return base64.b64encode(hashlib.md5(data).digest()).decode()


def run():
    if case == "good":
        s3 = client()
        s3.put_object(Bucket=bucket, Key="from-boto3", Body=body, ContentMD5=md5(body))
        got = s3.get_object(Bucket=bucket, Key="from-boto3")["Body"].read()
        return "OK" if got == body else "Mismatch"
    if case == "wrong-secret":
        client("not-the-secret").put_object(Bucket=bucket, Key="refused", Body=body)
        return "OK"
    if case == "changed-header":
        s3 = client()

        def change(request, **_):
            request.headers["Content-Type"] = "text/changed"

        s3.meta.events.register("before-send.s3.PutObject", change)
        s3.put_object(Bucket=bucket, Key="refused", Body=body, ContentType="text/plain")
        return "OK"
    if case == "wrong-md5":
        client().put_object(Bucket=bucket, Key="refused", Body=body, ContentMD5=md5(b"other"))
        return "OK"
    if case == "copy":
        s3 = client()
        s3.put_object(Bucket=bucket, Key="copied by boto3", Body=body)
        s3.copy_object(Bucket=bucket, Key="copy by boto3",
                       CopySource={"Bucket": bucket, "Key": "copied by boto3"})
        got = s3.get_object(Bucket=bucket, Key="copy by boto3")["Body"].read()
        return "OK" if got == body else "Mismatch"
    if case == "unsigned-amz":
        s3 = client()

        def add(request, **_):
            request.headers["x-amz-copy-source"] = f"/{bucket}/from-boto3"

        s3.meta.events.register("before-send.s3.PutObject", add)
        s3.put_object(Bucket=bucket, Key="refused", Body=body)
        return "OK"
    raise SystemExit(f"unknown case {case}")


try:
    print(run())
except ClientError as error:
    print(error.response["Error"]["Code"])
