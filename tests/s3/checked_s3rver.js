'use strict';
// s3rver on loopback behind fronts that do what s3rver does not: they refuse any request whose
// AWS Signature Version 4, payload SHA-256, Content-MD5 or Host is wrong, then pass the rest on.
// Each front plays one kind of service, on a port of its own (see `fronts`).
// Usage: node checked_s3rver.js STATE_DIR  (reads key.pem and cert.pem there; writes s3.port, the
// plain front's, once every front listens, and s3-NAME.port for the others)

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
const buckets = ['round-trip', 'read-by-aws', 'failures', 'empty', 'probes', 'accounts', 'journey', 'options',
  'regional', 'no-location', 'object-key', 'typed-port', 'plain-http', 'location-named', 'wayout', 'kept'];

// region: the bucket's region, enforced on every request's credential scope as AWS does, with
//   AWS's AuthorizationHeaderMalformed answer naming it; the location request names it too.
// location: how the location request is answered instead ([status, code]), in any scope.
// locationAnyScope: the location request is accepted in any region's scope (AWS's global host).
// plain: HTTP without TLS.
// copy: how a CopyObject is answered instead ([status, code]); a 200 carries the error document
//   in its body, as AWS answers a copy that failed once begun.
// unlisted: AWS to a key that may read and write objects but not list the bucket: a missing
//   object is AccessDenied, never NoSuchKey (every HEAD is answered 403 without a body, and so
//   is a copy from a missing source); a PUT with "If-None-Match: *" over an object is refused.
// dateSkew: every answer's Date is this many seconds off the clock.
const fronts = [
  { name: 's3' },
  { name: 'regional', region: 'eu-west-3' },
  { name: 'location-named', region: 'ap-southeast-2', locationAnyScope: true },
  { name: 'no-location', region: 'garage', location: [501, 'NotImplemented'] },
  { name: 'object-key', region: 'eu-central-1', location: [403, 'AccessDenied'] },
  { name: 'http', plain: true },
  { name: 'copy-refused', copy: [403, 'AccessDenied'] },
  { name: 'copy-failed-late', copy: [200, 'InternalError'] },
  { name: 'unlisted', unlisted: true },
  { name: 'write-only', unlisted: true, copy: [403, 'AccessDenied'] },
  { name: 'skewed', dateSkew: -47 },
];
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

const isLocation = req => req.method === 'GET' && /^\/[^/?]+\/?\?location=?$/.test(req.url);

// Returns [status, code, extra XML] for a request to refuse, or null.
function check(front, req, body) {
  // One Host, naming a port (never the default 443 or 80 here): the one it came to, or that of a
  // relay of the tests in front of it; the signature holds the host, so it matches what was sent.
  const hosts = req.rawHeaders.filter((_, i) => i % 2 === 0 && req.rawHeaders[i].toLowerCase() === 'host');
  if (hosts.length !== 1 || !/^(127\.0\.0\.1|localhost):[1-9][0-9]{0,4}$/.test(req.headers.host)) {
    return [400, 'InvalidArgument'];
  }
  const match = authPattern.exec(req.headers.authorization || '');
  if (!match) return [403, 'AccessDenied'];
  const [, accessKey, day, region, signedNames, signature] = match;
  const secret = accounts[accessKey];
  if (secret === undefined) return [403, 'InvalidAccessKeyId'];
  // A service without the location request, or a key denied it, says so whatever the scope.
  const scopeFree = (front.locationAnyScope || front.location) && isLocation(req);
  if (front.region && region !== front.region && !scopeFree) {
    const message = `The authorization header is malformed; the region '${region}' is wrong; expecting '${front.region}'`;
    return [400, 'AuthorizationHeaderMalformed', `<Message>${message}</Message><Region>${front.region}</Region>`];
  }

  const amzDate = req.headers['x-amz-date'] || '';
  const when = /^(\d{4})(\d{2})(\d{2})T(\d{2})(\d{2})(\d{2})Z$/.exec(amzDate);
  if (!when || !amzDate.startsWith(day)) return [403, 'AccessDenied'];
  const at = Date.UTC(+when[1], +when[2] - 1, +when[3], +when[4], +when[5], +when[6]);
  if (Math.abs(Date.now() - at) > maxSkewMs) return [403, 'RequestTimeTooSkewed'];

  const names = signedNames.split(';');
  for (const needed of ['host', 'x-amz-content-sha256', 'x-amz-date']) {
    if (!names.includes(needed)) return [403, 'AccessDenied'];
  }
  // As AWS requires, every x-amz-* header sent is signed (x-amz-copy-source among them).
  for (const name of Object.keys(req.headers)) {
    if (name.startsWith('x-amz-') && !names.includes(name)) return [403, 'AccessDenied'];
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

function refuse(res, status, code, extra = '<Message>refused by the checking front</Message>') {
  const xml = `<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>${code}</Code>${extra}<RequestId>0</RequestId></Error>`;
  res.writeHead(status, { 'Content-Type': 'application/xml', 'Content-Length': Buffer.byteLength(xml) });
  res.end(xml);
}

const isCopy = req => req.method === 'PUT' && req.headers['x-amz-copy-source'] !== undefined;

// Each answer's Date, skewed as the front says.
function dated(front, headers) {
  if (!front.dateSkew) return headers;
  return { ...headers, date: new Date(Date.now() + front.dateSkew * 1000).toUTCString() };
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

  // Whether s3rver holds the object at a path ("/bucket/key", encoded as in a request line).
  const exists = (req, objectPath) =>
    new Promise(resolve => {
      const headers = {
        host: req.headers.host,
        authorization: req.headers.authorization.replace(/Credential=[^/]+\//, 'Credential=S3RVER/'),
        'x-amz-date': req.headers['x-amz-date'],
        'x-amz-content-sha256': 'UNSIGNED-PAYLOAD',
      };
      const probe = http.request(
        { host: '127.0.0.1', port: backendPort, method: 'HEAD', path: objectPath, headers },
        answer => {
          answer.resume();
          resolve(answer.statusCode === 200);
        },
      );
      probe.on('error', () => resolve(false));
      probe.end();
    });

  const handler = front => (req, res) => {
      if (front.dateSkew) {
        const writeHead = res.writeHead.bind(res);
        res.writeHead = (status, headers) => writeHead(status, dated(front, headers));
      }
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
      req.on('end', async () => {
        const body = Buffer.concat(chunks);
        let problem;
        try {
          problem = check(front, req, body);
        } catch (error) {
          problem = [400, 'InvalidArgument'];
        }
        if (problem) return refuse(res, ...problem);
        if (isCopy(req) && front.copy) return refuse(res, ...front.copy);
        if (front.unlisted) {
          if (req.method === 'HEAD') {
            res.writeHead(403, { 'Content-Length': 0 });
            return res.end();
          }
          const source = isCopy(req) && decodeURI(req.headers['x-amz-copy-source']);
          if (source && !(await exists(req, source.startsWith('/') ? source : '/' + source))) {
            return refuse(res, 403, 'AccessDenied');
          }
          const target = req.url.split('?')[0];
          if (req.method === 'PUT' && req.headers['if-none-match'] === '*' && (await exists(req, target))) {
            return refuse(res, 412, 'PreconditionFailed');
          }
        }
        if (isLocation(req) && front.location) return refuse(res, ...front.location);
        if (isLocation(req) && front.region) {
          const xml = `<?xml version="1.0" encoding="UTF-8"?>\n<LocationConstraint xmlns="http://s3.amazonaws.com/doc/2006-03-01/">${front.region}</LocationConstraint>`;
          res.writeHead(200, { 'Content-Type': 'application/xml', 'Content-Length': Buffer.byteLength(xml) });
          return res.end(xml);
        }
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
  };

  const tls = { key: fs.readFileSync(path.join(dir, 'key.pem')), cert: fs.readFileSync(path.join(dir, 'cert.pem')) };
  const ports = await Promise.all(
    fronts.map(
      front =>
        new Promise(resolve => {
          const server = front.plain ? http.createServer(handler(front)) : https.createServer(tls, handler(front));
          server.listen(0, '127.0.0.1', () => resolve(server.address().port));
        }),
    ),
  );
  fs.writeFileSync(path.join(dir, 's3.pid'), String(process.pid));
  fronts.forEach((front, i) => {
    if (front.name !== 's3') fs.writeFileSync(path.join(dir, `s3-${front.name}.port`), String(ports[i]));
  });
  // Last: servers.sh waits for it.
  fs.writeFileSync(path.join(dir, 's3.port'), String(ports[fronts.findIndex(f => f.name === 's3')]));
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
