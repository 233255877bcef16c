/*
 * Checks two property macros on a small QObject, through direct calls and through Qt's
 * meta-object. Setting an equal value emits nothing, and a published property can be read and
 * observed from outside while only the class changes it.
 */
#include "framework/StoredProperty.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace StoredPropertyTestFile {

// moc has to see through the macro: the property, its signal and, for a
// published field, no way to write it from outside.
class Sample : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(QString, title, setTitle, QStringLiteral("untitled"))
    BRIMORA_PUBLISHED_PROPERTY(int, count, setCount, 3)

public:
    // Goes through setCount() instead of assigning count_, so that the change is announced.
    void bump() { setCount(count_ + 1); }
};

TEST(StoredProperty, DeclaresAPropertyThatAnnouncesOnlyChanges)
{
    Sample sample;
    EXPECT_EQ(sample.title(), QStringLiteral("untitled"));
    EXPECT_EQ(sample.count(), 3);

    QSignalSpy titles(&sample, &Sample::titleChanged);
    QSignalSpy counts(&sample, &Sample::countChanged);
    // Equal to the default, so it adds no signal; only "Report" is counted below.
    sample.setTitle(QStringLiteral("untitled"));
    sample.setTitle(QStringLiteral("Report"));
    sample.bump();
    EXPECT_EQ(titles.count(), 1);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(sample.count(), 4);

    const QMetaObject& meta = Sample::staticMetaObject;
    const QMetaProperty title = meta.property(meta.indexOfProperty("title"));
    const QMetaProperty count = meta.property(meta.indexOfProperty("count"));
    ASSERT_TRUE(title.isValid());
    ASSERT_TRUE(count.isValid());
    EXPECT_TRUE(title.isWritable());
    EXPECT_FALSE(count.isWritable());
    EXPECT_EQ(title.notifySignal().name(), QByteArray("titleChanged"));
    // A write by property name is announced too, taking the spy from one to two.
    EXPECT_TRUE(title.write(&sample, QStringLiteral("Via meta")));
    EXPECT_EQ(sample.title(), QStringLiteral("Via meta"));
    EXPECT_EQ(titles.count(), 2);
}

#include "StoredPropertyTest.moc"

} // namespace StoredPropertyTestFile
