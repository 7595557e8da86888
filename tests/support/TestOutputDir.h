#pragma once

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Where a test writes files for people to look at (grabbed pictures):
// $FOLVANE_TEST_OUTPUT_DIR when set, else <build dir>/test-output/<test
// name>; created when missing. Needs FOLVANE_BUILD_DIR defined for the test.
inline QString TestOutputDir(const QString& testName)
{
    QString dir = qEnvironmentVariable("FOLVANE_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(FOLVANE_BUILD_DIR "/test-output/") + testName;
    QDir().mkpath(dir);
    return dir;
}

} // namespace testsupport
