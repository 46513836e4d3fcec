// The lines a later start sends to the running one.
#include "WimbleCore/session/InstanceRequest.h"

#include <gtest/gtest.h>

namespace {

TEST(InstanceRequest, EachRequestReadsBackFromItsLine) {
    for (InstanceRequest request :
         {InstanceRequest::reopen, InstanceRequest::quickPaste, InstanceRequest::settings}) {
        const QByteArray line = InstanceRequests::line(request);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(InstanceRequests::parse(line), request) << line.toStdString();
        // The trailing newline is optional when reading, so a line already stripped by its reader
        // still parses.
        EXPECT_EQ(InstanceRequests::parse(line.chopped(1)), request);
    }
    EXPECT_EQ(InstanceRequests::line(InstanceRequest::reopen), "reopen\n");
    // Matching is exact: case and a trailing space count, and at most one newline is dropped,
    // which is why "settings\n\n" is refused.
    for (const char *unknown : {"", "\n", "quit\n", "Reopen\n", "reopen \n", "settings\n\n"})
        EXPECT_FALSE(InstanceRequests::parse(unknown)) << unknown;
}

} // namespace
