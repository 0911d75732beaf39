#include "app_context.h"
#include "fake_services.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tarnel;

TEST(AppContext, StartsLockedAndRefusesMissingServices)
{
    test::FakeServices fakes;
    AppContext context(fakes.services());
    EXPECT_TRUE(context.pin().pin().isEmpty());

    PlatformServices partial = fakes.services();
    partial.clock.reset();
    EXPECT_THROW(AppContext{partial}, std::invalid_argument);
}

TEST(DocumentsDirectory, CreatedPrivate)
{
    test::FakeServices fakes;
    const QString nested = fakes.folder.path() + QStringLiteral("/a/b");
    const FixedDocumentsDirectory documents(nested);
    EXPECT_EQ(documents.path(), nested);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(nested).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}
