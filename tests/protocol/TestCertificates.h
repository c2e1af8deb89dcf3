#pragma once

#include <string>

namespace orvex::test {

// A throw-away certificate authority and a server certificate it signed for 127.0.0.1 and
// localhost, made with the openssl command line in a fresh folder that goes with the object.
class TestCertificates
{
public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates&) = delete;
  TestCertificates& operator=(const TestCertificates&) = delete;

  // Empty when every file was made.
  const std::string& Error() const { return error_; }
  std::string CaFile() const { return folder_ + "/ca.pem"; }
  std::string CertFile() const { return folder_ + "/server.pem"; }
  std::string KeyFile() const { return folder_ + "/server.key"; }

private:
  bool Run(const std::string& arguments);

  std::string folder_;
  std::string error_;
};

} // namespace orvex::test
