// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows manifest compiled into the program: well-formed XML that declares what the
// program asks of Windows. A typo in a namespace or a GUID makes Windows ignore the declaration
// silently, so each one is looked up with its exact namespace.

#include "platform/Version.h"

#include <QFile>
#include <QList>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Loads the manifest XML named by ZZC_MANIFEST and checks its root, its identity and its
// declarations. Qt Test calls initTestCase() before the other tests, and it flattens the document
// into m_elements, one entry for each start tag in document order. isWellFormedAssembly() depends
// on that order to find the root and the element after it, while declares() searches the whole
// list for each row of declares_data(). Nesting is not kept, so a declaration matches wherever it
// stands in the tree.
struct Element
{
    QString namespaceUri;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

constexpr auto kAsmV1 = "urn:schemas-microsoft-com:asm.v1";
constexpr auto kAsmV3 = "urn:schemas-microsoft-com:asm.v3";
constexpr auto kCompatibility = "urn:schemas-microsoft-com:compatibility.v1";
constexpr auto kSettings2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";
constexpr auto kSettings2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings";

} // namespace

class TestWindowsManifest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isWellFormedAssembly();
    void declares_data();
    void declares();

private:
    QList<Element> m_elements;
};

void TestWindowsManifest::initTestCase()
{
    // ZZC_MANIFEST has to expand to a string literal, because QStringLiteral builds its data at
    // compile time.
    QFile file(QStringLiteral(ZZC_MANIFEST));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QXmlStreamReader reader(&file);
    QList<int> open; // indices of the elements still open, to collect their text
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The size before the append is the index the new element gets. Indices stay valid
            // when the list grows and moves its elements; pointers to them would not.
            open.append(int(m_elements.size()));
            m_elements.append({reader.namespaceUri().toString(), reader.name().toString(),
                               reader.attributes(), QString()});
            break;
        case QXmlStreamReader::Characters:
            // Text goes to the innermost open element and is added piece by piece, since the
            // reader may report it in parts. Trimming drops the indentation between tags: in <a> x
            // <b>y</b> </a>, a collects "x" and b collects "y".
            if (!open.isEmpty())
                m_elements[open.last()].text += reader.text().trimmed();
            break;
        case QXmlStreamReader::EndElement:
            // The reader reports an end for each start, also for a self-closing tag, and turns
            // mismatched tags into an error, so there is an open element to remove here.
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // atEnd() also becomes true after a parse error, so leaving the loop doesn't yet mean that the
    // whole document was read.
    QVERIFY2(!reader.hasError(),
             qPrintable(
                 QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString())));
}

void TestWindowsManifest::isWellFormedAssembly()
{
    QVERIFY(!m_elements.isEmpty());
    const Element &root = m_elements.first();
    QCOMPARE(root.namespaceUri, QLatin1String(kAsmV1));
    QCOMPARE(root.name, QLatin1String("assembly"));
    QCOMPARE(root.attributes.value(QLatin1String("manifestVersion")), QLatin1String("1.0"));

    // Index 1 is the second start tag of the document, so the program's own identity must directly
    // follow the root tag.
    const Element &identity = m_elements.at(1);
    QCOMPARE(identity.name, QLatin1String("assemblyIdentity"));
    QCOMPARE(identity.attributes.value(QLatin1String("name")), QLatin1String("ZorpZorpCounter"));
    // The assembly version is the file version.
    QCOMPARE(identity.attributes.value(QLatin1String("version")), QLatin1String(platform::kFileVersion));
}

void TestWindowsManifest::declares_data()
{
    QTest::addColumn<QString>("namespaceUri");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("attribute"); // empty: the element's text is compared
    QTest::addColumn<QString>("value");

    const auto row = [](const char *tag, const char *namespaceUri, const char *name,
                        const char *attribute, const char *value) {
        QTest::newRow(tag) << QString::fromLatin1(namespaceUri) << QString::fromLatin1(name)
                           << QString::fromLatin1(attribute) << QString::fromLatin1(value);
    };
    row("common controls 6", kAsmV1, "assemblyIdentity", "name",
        "Microsoft.Windows.Common-Controls");
    row("common controls version", kAsmV1, "assemblyIdentity", "version", "6.0.0.0");
    row("common controls key", kAsmV1, "assemblyIdentity", "publicKeyToken", "6595b64144ccf1df");
    row("as invoker", kAsmV3, "requestedExecutionLevel", "level", "asInvoker");
    // The empty attribute makes declares() compare the text between the tags, here PerMonitorV2.
    row("per-monitor v2", kSettings2016, "dpiAwareness", "", "PerMonitorV2");
    row("per-monitor before 1703", kSettings2005, "dpiAware", "", "true/pm");
    row("Vista", kCompatibility, "supportedOS", "Id", "{e2011457-1546-43c5-a5fe-008deee3d3f0}");
    row("7", kCompatibility, "supportedOS", "Id", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}");
    row("8", kCompatibility, "supportedOS", "Id", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}");
    row("8.1", kCompatibility, "supportedOS", "Id", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}");
    row("10", kCompatibility, "supportedOS", "Id", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
}

void TestWindowsManifest::declares()
{
    QFETCH(QString, namespaceUri);
    QFETCH(QString, name);
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    // Several elements can share a namespace and name, as supportedOS does with one Id for each
    // Windows version, so a wrong value only moves the search on to the next element. A missing
    // attribute reads as empty and matches none of the values in the table.
    const bool found = std::any_of(m_elements.cbegin(), m_elements.cend(), [&](const Element &e) {
        return e.namespaceUri == namespaceUri && e.name == name &&
               (attribute.isEmpty() ? e.text : e.attributes.value(attribute).toString()) == value;
    });
    QVERIFY2(found,
             qPrintable(QStringLiteral("no <%1 xmlns=\"%2\"> with %3 \"%4\"")
                            .arg(name, namespaceUri,
                                 attribute.isEmpty() ? QStringLiteral("text") : attribute, value)));
}

QTEST_GUILESS_MAIN(TestWindowsManifest)
#include "tst_windowsmanifest.moc"
