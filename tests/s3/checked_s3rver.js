'use strict';
// s3rver on loopback behind an HTTPS front that does what s3rver does not: it refuses any request
// whose AWS Signature Version 4, payload SHA-256 or Content-MD5 is wrong, then passes the rest on.
// Usage: node checked_s3rver.js STATE_DIR  (reads key.pem and cert.pem there, writes s3.port)

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const https = require('https');
const path = require('path');
const S3rver = require('s3rver');

const dir = process.argv[2];
// s3rver's own account, and one whose secret differs from its key id, so that a search for the
// secret in what the program wrote finds no key id by chance. s3rver knows only its own: requests
// of the other are checked here, then passed on under s3rver's.
const accounts = { S3RVER: 'S3RVER', TARNELJOURNEY: 'journey-s3-secret-Qm5v8cE2' };
const buckets = ['round-trip', 'read-by-aws', 'failures', 'empty', 'probes', 'accounts', 'journey', 'options'];
const maxBody = 32 * 1024 * 1024;
const maxSkewMs = 15 * 60 * 1000;

const sha256 = data => crypto.createHash('sha256').update(data).digest('hex');
const hmac = (key, data) => crypto.createHmac('sha256', key).update(data).digest();

// RFC 3986: everything but the unreserved characters is percent-encoded.
const encode = text =>
  encodeURIComponent(text).replace(/[!'()*]/g, c => '%' + c.charCodeAt(0).toString(16).toUpperCase());

function canonicalQuery(raw) {
  if (!raw) return '';
  return raw
    .split('&')
    .filter(part => part.length > 0)
    .map(part => {
      const eq = part.indexOf('=');
      const name = eq < 0 ? part : part.slice(0, eq);
      const value = eq < 0 ? '' : part.slice(eq + 1);
      return [encode(decodeURIComponent(name)), encode(decodeURIComponent(value))];
    })
    .sort((a, b) => (a[0] === b[0] ? (a[1] < b[1] ? -1 : 1) : a[0] < b[0] ? -1 : 1))
    .map(([name, value]) => `${name}=${value}`)
    .join('&');
}

const authPattern =
  /^AWS4-HMAC-SHA256 Credential=([^/]+)\/(\d{8})\/([a-z0-9-]+)\/s3\/aws4_request, ?SignedHeaders=([a-z0-9;-]+), ?Signature=([0-9a-f]{64})$/;

// Returns [status, code] for a request to refuse, or null.
function check(req, body) {
  const match = authPattern.exec(req.headers.authorization || '');
  if (!match) return [403, 'AccessDenied'];
  const [, accessKey, day, region, signedNames, signature] = match;
  const secret = accounts[accessKey];
  if (secret === undefined) return [403, 'InvalidAccessKeyId'];

  const amzDate = req.headers['x-amz-date'] || '';
  const when = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(amzDate);
  if (!when || !amzDate.startsWith(day)) return [403, 'AccessDenied'];
  const at = Date.UTC(+when[1], +when[2] - 1, +when[3], +when[4], +when[5], +when[6]);
  if (Math.abs(Date.now() - at) > maxSkewMs) return [403, 'RequestTimeTooSkewed'];

  const names = signedNames.split(';');
  for (const needed of ['host', 'x-amz-content-sha256', 'x-amz-date']) {
    if (!names.includes(needed)) return [403, 'AccessDenied'];
  }
  const payloadHash = req.headers['x-amz-content-sha256'];
  if (payloadHash !== 'UNSIGNED-PAYLOAD') {
    if (!/^[0-9a-f]{64}$/.test(payloadHash || '')) return [400, 'InvalidArgument'];
    if (payloadHash !== sha256(body)) return [400, 'XAmzContentSHA256Mismatch'];
  }
  const md5 = req.headers['content-md5'];
  if (md5 !== undefined && md5 !== crypto.createHash('md5').update(body).digest('base64')) {
    return [400, 'BadDigest'];
  }

  const queryAt = req.url.indexOf('?');
  const rawPath = queryAt < 0 ? req.url : req.url.slice(0, queryAt);
  const rawQuery = queryAt < 0 ? '' : req.url.slice(queryAt + 1);
  const headerLines = [];
  for (const name of names) {
    const value = req.headers[name];
    if (value === undefined) return [403, 'SignatureDoesNotMatch'];
    headerLines.push(`${name}:${String(value).trim().replace(/ +/g, ' ')}\n`);
  }
  const canonical = [
    req.method,
    rawPath,
    canonicalQuery(rawQuery),
    headerLines.join(''),
    signedNames,
    payloadHash,
  ].join('\n');
  const scope = `${day}/${region}/s3/aws4_request`;
  const toSign = ['AWS4-HMAC-SHA256', amzDate, scope, sha256(canonical)].join('\n');
  let key = hmac('AWS4' + secret, day);
  key = hmac(key, region);
  key = hmac(key, 's3');
  key = hmac(key, 'aws4_request');
  const expected = hmac(key, toSign);
  const given = Buffer.from(signature, 'hex');
  if (!crypto.timingSafeEqual(expected, given)) return [403, 'SignatureDoesNotMatch'];
  return null;
}

function refuse(res, status, code) {
  const xml = `<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>${code}</Code><Message>refused by the checking front</Message></Error>`;
  res.writeHead(status, { 'Content-Type': 'application/xml', 'Content-Length': Buffer.byteLength(xml) });
  res.end(xml);
}

async function main() {
  const backend = new S3rver({
    address: '127.0.0.1',
    port: 0,
    silent: true,
    directory: path.join(dir, 'data'),
    allowMismatchedSignatures: true,
    configureBuckets: buckets.map(name => ({ name })),
  });
  const { port: backendPort } = await backend.run();

  const front = https.createServer(
    { key: fs.readFileSync(path.join(dir, 'key.pem')), cert: fs.readFileSync(path.join(dir, 'cert.pem')) },
    (req, res) => {
      const chunks = [];
      let size = 0;
      req.on('data', chunk => {
        size += chunk.length;
        if (size > maxBody) {
          refuse(res, 400, 'EntityTooLarge');
          req.destroy();
        } else {
          chunks.push(chunk);
        }
      });
      req.on('end', () => {
        const body = Buffer.concat(chunks);
        let problem;
        try {
          problem = check(req, body);
        } catch (error) {
          problem = [400, 'InvalidArgument'];
        }
        if (problem) return refuse(res, ...problem);
        const headers = { ...req.headers, 'content-length': String(body.length) };
        delete headers['transfer-encoding'];
        delete headers.expect;
        headers.authorization = headers.authorization.replace(/Credential=[^/]+\//, 'Credential=S3RVER/');
        const upstream = http.request(
          { host: '127.0.0.1', port: backendPort, method: req.method, path: req.url, headers },
          answer => {
            res.writeHead(answer.statusCode, answer.headers);
            answer.pipe(res);
          },
        );
        upstream.on('error', () => refuse(res, 502, 'InternalError'));
        upstream.end(body);
      });
    },
  );
  front.listen(0, '127.0.0.1', () => {
    fs.writeFileSync(path.join(dir, 's3.pid'), String(process.pid));
    fs.writeFileSync(path.join(dir, 's3.port'), String(front.address().port));
  });
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
