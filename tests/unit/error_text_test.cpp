#include "common/error_text.h"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <cerrno>

#include "helper/network_error_text.h"
#include "http/network_error.h"
#include "os/sim/sim_process.h"

namespace sh {
namespace {

TEST(ErrorText, IoErrorTextDropsTrailingLineBreaksAndAddsTheCode) {
  EXPECT_EQ(io_error_text({5, false, "Access is denied.\r\n"}), "Access is denied. (os error 5)");
  EXPECT_EQ(io_error_text({0, false, "failed to resolve address"}), "failed to resolve address");
}

TEST(ErrorText, OsErrorTextUsesTheHresultInUpperCaseHex) {
  EXPECT_EQ(os_error_text({5, false, "Access is denied.\r\n"}), "Access is denied. (0x80070005)");
  EXPECT_EQ(os_error_text({0x80004001u, true, "Not implemented \r\n"}), "Not implemented (0x80004001)");
  EXPECT_EQ(os_error_text({0x887A0026u, true, ""}), "0x887A0026");
  EXPECT_EQ(os_error_text({0, false, "no output for the monitor"}), "no output for the monitor");
  EXPECT_EQ(os_error_text({0, false, "The operation completed successfully.\r\n", true}),
            "The operation completed successfully. (0x00000000)");
  EXPECT_EQ(io_error_text({0, false, "The operation completed successfully.\r\n", true}),
            "The operation completed successfully. (os error 0)");
}

TEST(ErrorText, HresultFromWin32KeepsSuccessAndHresults) {
  EXPECT_EQ(hresult_from_win32(0), 0u);
  EXPECT_EQ(hresult_from_win32(1400), 0x80070578u);
  EXPECT_EQ(hresult_from_win32(0x80004005u), 0x80004005u);
}

TEST(ErrorText, NetworkErrorTextGivesSystemErrorsTheSystemMessageAndCode) {
  sim::SimProcess process;
  EXPECT_EQ(network_error_text(process, network_error({EACCES, boost::system::system_category()})),
            "Permission denied (os error 13)");
  EXPECT_EQ(network_error_text(process, network_error(boost::asio::error::eof)), "End of file");
}

}  // namespace
}  // namespace sh
