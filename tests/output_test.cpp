// The buffered console: number forms, text larger than the buffer, and a failing write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <string>

#include "console/output.h"
#include "support/capture.h"
#include "support/case_printing.h"

namespace {

struct Number_case {
    std::int32_t value;
    const char* text;
};

void PrintTo(const Number_case& c, std::ostream* os) {
    case_printing::print_fields(os, c.value, c.text);
}

class Unsigned_form : public ::testing::TestWithParam<Number_case> {};
class Signed_form : public ::testing::TestWithParam<Number_case> {};

// What `print` puts on the console.
template <typename Print>
std::string printed(Print print) {
    capture_console();
    print();
    return captured_output();
}

TEST_P(Unsigned_form, IsPlainDecimal) {
    EXPECT_EQ(printed([] { put_u16(static_cast<std::uint16_t>(GetParam().value)); }),
              GetParam().text);
}

TEST_P(Signed_form, IsDecimalWithMinusSign) {
    EXPECT_EQ(printed([] { put_i16(static_cast<std::int16_t>(GetParam().value)); }),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Unsigned_form,
                         ::testing::Values(Number_case{0, "0"}, Number_case{9, "9"},
                                           Number_case{10, "10"}, Number_case{30606, "30606"},
                                           Number_case{65535, "65535"}));

INSTANTIATE_TEST_SUITE_P(Cases, Signed_form,
                         ::testing::Values(Number_case{0, "0"}, Number_case{1, "1"},
                                           Number_case{-1, "-1"}, Number_case{32767, "32767"},
                                           Number_case{-32768, "-32768"}));

TEST(Console, TextOfAnySizeArrivesWholeAndInOrder) {
    capture_console();
    const std::string large(sizeof console.buffer + 10, 'L');
    const std::string filler(sizeof console.buffer - 3, 'f');
    put("a");
    put(large);
    put(filler);
    put("bcde");  // does not fit behind the filler
    EXPECT_EQ(captured_output(), "a" + large + filler + "bcde");
}

TEST(Console, FailedWriteIsRecordedAndLaterOutputDropped) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full here";
    open_console(full);
    put("lost");
    flush_console();
    EXPECT_TRUE(console.failed);
    EXPECT_EQ(console.error, ENOSPC);
    // Pointed somewhere that would take it, the console still writes nothing once it has failed.
    const int would_take = memfd_create("after failure", MFD_CLOEXEC);
    ASSERT_GE(would_take, 0);
    console.fd = would_take;
    put("also lost");
    flush_console();
    put(std::string(sizeof console.buffer + 10, 'x'));  // past the buffer: written directly
    EXPECT_TRUE(console.failed);
    EXPECT_EQ(lseek(would_take, 0, SEEK_END), 0) << "output after a failure arrived";
    ::close(would_take);
    ::close(full);
    capture_console();  // no failed console left for the next test
}

}  // namespace
