#pragma once

#include <QDir>
#include <QString>

#include <cstdlib>

namespace testsupport {

// The folder a test run writes its pictures to: $FOLVANE_TEST_OUTPUT_DIR when
// set, else <build dir>/test-output/<test executable>; created on demand.
inline QString TestOutputDir()
{
    QString dir;
    if (const char* env = std::getenv("FOLVANE_TEST_OUTPUT_DIR"); env && *env)
        dir = QString::fromLocal8Bit(env);
    else
        dir = QStringLiteral(FOLVANE_BUILD_DIR "/test-output/" FOLVANE_TEST_NAME);
    QDir().mkpath(dir);
    return dir;
}

// TestOutputDir() joined with `fileName`.
inline QString TestOutputPath(const QString& fileName)
{
    return TestOutputDir() + '/' + fileName;
}

} // namespace testsupport
