#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace areatest {

// Where a test writes the pictures it makes: $FOLVANE_TEST_OUTPUT_DIR, else
// <build dir>/test-output/<test name>; created on the way.
inline QString TestOutputDir()
{
    QString dir = qEnvironmentVariable("FOLVANE_TEST_OUTPUT_DIR");
    if (dir.isEmpty()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = QStringLiteral(FOLVANE_BUILD_DIR "/test-output/") + info->test_suite_name() + "." +
              info->name();
    }
    QDir().mkpath(dir);
    return dir;
}

} // namespace areatest
