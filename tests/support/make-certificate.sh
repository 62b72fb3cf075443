#!/bin/sh
# A throwaway code-signing certificate for the signing tests: self-signed
# (its own authority, so verifying against it needs no trusted root), with
# its key in a PKCS#12 file whose password lies in a file beside it.
#   make-certificate.sh DIR  ->  DIR/signer.p12, DIR/password.txt, DIR/certificate.pem
set -eu
dir=$1
mkdir -p "$dir"
cd "$dir"
umask 077
printf 'orvex-test-password\n' > password.txt
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out certificate.pem -days 3650 \
  -subj "/CN=Orvex Test Signer/O=Orvex Samples" \
  -addext extendedKeyUsage=codeSigning -addext keyUsage=digitalSignature 2>/dev/null
openssl pkcs12 -export -inkey key.pem -in certificate.pem -out signer.p12 \
  -passout file:password.txt
rm -f key.pem
