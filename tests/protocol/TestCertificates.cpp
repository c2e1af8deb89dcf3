/*
 * Builds a throw-away certificate authority and a server certificate signed by it, using the
 * openssl command line in a fresh temporary folder that the destructor deletes. The constructor
 * writes one configuration file that serves both steps: its ca section marks the self-signed root,
 * and its server section sets the usage and the loopback names for the signed certificate. Each
 * openssl step runs only if the one before it succeeded, so the first failure is the one whose log
 * ends up in Error().
 */
#include "TestCertificates.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>

namespace orvex::test {

TestCertificates::TestCertificates()
{
  char folder[] = "/tmp/orvex-tls-XXXXXX";
  // mkdtemp replaces the six X's in place, so the name must be a writable array. On failure
  // folder_ stays empty and the destructor removes nothing.
  if (::mkdtemp(folder) == nullptr) {
    error_ = std::string("cannot create a folder: ") + std::strerror(errno);
    return;
  }
  folder_ = folder;
  std::ofstream(folder_ + "/openssl.cnf")
      << "[req]\ndistinguished_name = dn\nprompt = no\n"
         "[dn]\nCN = Orvex test authority\n"
         "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
         "subjectKeyIdentifier = hash\n"
         "[server]\nbasicConstraints = CA:FALSE\n"
         "keyUsage = critical,digitalSignature,keyEncipherment\n"
         "extendedKeyUsage = serverAuth\nsubjectAltName = IP:127.0.0.1,DNS:localhost\n"
         "authorityKeyIdentifier = keyid\n";
  // Both keys are fresh P-256 EC keys written without a passphrase (-nodes), so tests can load
  // them unprompted.
  const std::string key = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
  (void)(Run("req -x509 -config openssl.cnf -extensions ca " + key +
             "-keyout ca.key -out ca.pem -days 2 -subj /CN=Orvex-test-authority") &&
         Run("req -new -config openssl.cnf " + key +
             "-keyout server.key -out server.csr -subj /CN=127.0.0.1") &&
         Run("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
             "-extfile openssl.cnf -extensions server -out server.pem"));
}

TestCertificates::~TestCertificates()
{
  if (!folder_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
}

bool TestCertificates::Run(const std::string& arguments)
{
  // Both output streams go to openssl.log, so a failing step's own message can be read back into
  // error_.
  const std::string command = "cd '" + folder_ + "' && openssl " + arguments + " >openssl.log 2>&1";
  if (std::system(command.c_str()) == 0) return true;
  std::ifstream log(folder_ + "/openssl.log");
  error_ = "openssl " + arguments + ": " +
           std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  return false;
}

} // namespace orvex::test
