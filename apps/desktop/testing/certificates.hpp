// Test support: certificates made on the spot with OpenSSL, so TLS tests
// trust nothing but what they made. A CA signs leaves; any certificate can
// be written as PEM with its key.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace kelvo::desktop::testing {

// Owns one key pair and the certificate carrying its public half. Both factories work in the same
// order: fill the fields, add extensions, name the issuer, then sign. Signing comes last because
// the signature covers everything before it. The owning pointers make it move-only.
class Certificate {
 public:
  // A self-signed CA named `name`; `alt_names` ("IP:127.0.0.1") lets it
  // also serve as its own leaf.
  static Certificate authority(const std::string& name, const std::string& alt_names = {}) {
    Certificate made;
    made.fill(name, 1, -60, 3600);
    if (!alt_names.empty()) made.extend(made, NID_subject_alt_name, alt_names);
    made.extend(made, NID_basic_constraints, "critical,CA:TRUE");
    // Issuer and subject are the same name and the key signs its own certificate, which is what
    // makes it a root.
    X509_set_issuer_name(made.certificate(), X509_get_subject_name(made.certificate()));
    X509_sign(made.certificate(), made.key(), EVP_sha256());
    return made;
  }

  // A leaf for `alt_names`, signed by `issuer`, valid from `valid_from` to
  // `valid_until` seconds from now.
  static Certificate leaf(const Certificate& issuer, const std::string& alt_names,
                          long valid_from = -60, long valid_until = 3600) {
    Certificate made;
    // The mask keeps the random serial within 0 to 2147483647, so it is never negative, and leaves
    // of one issuer are unlikely to share a serial.
    made.fill("leaf", static_cast<long>(std::random_device{}() & 0x7FFFFFFF), valid_from,
              valid_until);
    made.extend(issuer, NID_subject_alt_name, alt_names);
    made.extend(issuer, NID_basic_constraints, "critical,CA:FALSE");
    // A verifier finds the CA by matching this name with the CA's subject, then checks the
    // signature with the CA's key; the leaf's own key signs nothing here.
    X509_set_issuer_name(made.certificate(), X509_get_subject_name(issuer.certificate()));
    X509_sign(made.certificate(), issuer.key(), EVP_sha256());
    return made;
  }

  // Borrowed pointers: this object frees them, so they must not outlive it.
  [[nodiscard]] X509* certificate() const { return certificate_.get(); }
  [[nodiscard]] EVP_PKEY* key() const { return key_.get(); }

  void write_certificate(const std::filesystem::path& pem) const {
    const std::unique_ptr<FILE, decltype(&std::fclose)> out(std::fopen(pem.c_str(), "w"),
                                                            &std::fclose);
    PEM_write_X509(out.get(), certificate());
  }
  void write_key(const std::filesystem::path& pem) const {
    const std::unique_ptr<FILE, decltype(&std::fclose)> out(std::fopen(pem.c_str(), "w"),
                                                            &std::fclose);
    // No cipher is given, so the key is written unencrypted and loads without a passphrase.
    PEM_write_PrivateKey(out.get(), key(), nullptr, nullptr, 0, nullptr, nullptr);
  }

 private:
  Certificate() = default;

  void fill(const std::string& name, long serial, long valid_from, long valid_until) {
    X509* cert = certificate();
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Both bounds are offsets in seconds from now; -7200 and -3600 would make a certificate that
    // expired an hour ago.
    X509_gmtime_adj(X509_getm_notBefore(cert), valid_from);
    X509_gmtime_adj(X509_getm_notAfter(cert), valid_until);
    X509_set_pubkey(cert, key());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
  }

  void extend(const Certificate& issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer.certificate(), certificate(), nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    // The certificate takes a copy, appended at the end for -1, so the extension is still ours to
    // free.
    X509_add_ext(certificate(), extension, -1);
    X509_EXTENSION_free(extension);
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{EVP_EC_gen("P-256"), &EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> certificate_{X509_new(), &X509_free};
};

}  // namespace kelvo::desktop::testing
