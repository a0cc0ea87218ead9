// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting a character never freezes and never destroys a record file without asking: through
// the real windows, with the trash on another file system, a trash that cannot be made, a name
// the trash cannot record, and a file that cannot be deleted either. Every case checks the exact
// bytes of List.ls and what the data folder holds.
#include "TestMounts.h"
#include "TestPlatform.h"
#include "WindowTest.h"

#include "windows/Unit17.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using platform::DialogKind;

namespace {

const QString kDeleted = QStringLiteral("完全に削除しました");
const QByteArray kAlpha = "1000,500,1\r\n";
const QByteArray kBeta = "2000,600,2\r\n";
// The longest name a record file can have here: 81 kana and a letter, 244 bytes in UTF-8; with
// ".csv" and the trash's ".trashinfo" its information file's name would be 258 bytes long.
const QString kLongest = QString(81, QChar(u'あ')) + u'a';

// Ends the test program with a failure when the guarded step has not returned within the limit:
// a handler that loops for ever would otherwise hang the whole test run.
class FreezeGuard
{
public:
    explicit FreezeGuard(const char *what) : m_what(what)
    {
        m_watch = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_done; })) {
                std::fprintf(stderr, "FAIL!  : %s did not return within 60 s: the program froze\n",
                             m_what);
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~FreezeGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_watch.join();
    }

private:
    const char *m_what;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_watch;
};

// The name of the user's own trash at the top of a file system.
QString ownTrash()
{
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral(".Trash-%1").arg(::getuid());
#endif
}

} // namespace

class TestDeleteTrash : public WindowTest
{
    Q_OBJECT

public:
    // Where the record file is when it is deleted, and what stands in for the trash.
    enum class Place
    {
        TrashBlocked,       // a file stands where the home trash would be made
        HomeTrashElsewhere, // XDG_DATA_HOME, and so the home trash, on another file system
        LongestName,        // the trash cannot record the name
        DataOwnFileSystem   // the data folder on a file system of its own, with its own trash
    };
    Q_ENUM(Place)

    // What keeps a record file both from the trash and from being deleted.
    enum class Keeper
    {
        ReadOnlyFileSystem, // a tmpfs remounted read-only, as a locked stick is
        ReadOnlyFolder,     // a data folder the user may not write
        Immutable,          // chattr +i
        AppendOnly,         // chattr +a
        ReadOnlyFile,       // Windows: the read-only attribute
        HeldOpen            // Windows: another program holds it open, sharing no deletion
    };
    Q_ENUM(Keeper)

private slots:
    void trashOrAsk_data();
    void trashOrAsk();
    void neitherTrashNorDelete_data();
    void neitherTrashNorDelete();

private:
    void prepare() override;
    void restore() override;
    // Mounts a file system over a folder of the test, or skips the test, saying why.
    bool mountOver(TestMount::Kind kind, const QString &folder, QString *whyNot);
    QStringList dataFiles() const;
    // Deletes through the list menu's リストから削除, as the user does, never for longer than
    // a minute.
    void deleteThroughMenu();

    // Sets a file attribute with chattr (such as "+i"), or skips the test, saying why.
    bool markFile(const QString &relative, const QString &attribute, QString *whyNot);

    std::vector<std::unique_ptr<TestMount>> m_mounts;
    QStringList m_marked; // files given an attribute with chattr, to be freed again
};

void TestDeleteTrash::prepare()
{
    m_folder->write(QStringLiteral("List.ls"), "Alpha\r\nBeta\r\n");
    m_folder->write(QStringLiteral("data/Alpha.csv"), kAlpha);
    m_folder->write(QStringLiteral("data/Beta.csv"), kBeta);
}

void TestDeleteTrash::restore()
{
    for (const QString &file : std::as_const(m_marked))
        QProcess::execute(QStringLiteral("chattr"),
                          {QStringLiteral("-i"), QStringLiteral("-a"), file});
    m_marked.clear();
    QFile::setPermissions(m_folder->path(QStringLiteral("data")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    while (!m_mounts.empty())
        m_mounts.pop_back();
}

bool TestDeleteTrash::mountOver(TestMount::Kind kind, const QString &folder, QString *whyNot)
{
    std::unique_ptr<TestMount> mount = TestMount::mount(kind, folder, whyNot);
    if (!mount)
        return false;
    m_mounts.push_back(std::move(mount));
    return true;
}

bool TestDeleteTrash::markFile(const QString &relative, const QString &attribute, QString *whyNot)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {attribute, m_folder->path(relative)});
    if (!chattr.waitForFinished() || chattr.exitStatus() != QProcess::NormalExit ||
        chattr.exitCode() != 0) {
        *whyNot = QStringLiteral("chattr %1 does not work here (it needs root and a file system "
                                 "with such attributes): %2")
                      .arg(attribute, QString::fromLocal8Bit(chattr.readAllStandardError() +
                                                             chattr.errorString().toLocal8Bit())
                                          .trimmed());
        return false;
    }
    m_marked.append(m_folder->path(relative));
    return true;
}

QStringList TestDeleteTrash::dataFiles() const
{
    return QDir(m_folder->path(QStringLiteral("data"))).entryList(QDir::Files, QDir::Name);
}

// The delete is asked first, naming the character (answered Yes): the boxes and answers that
// follow are the trash's.
void TestDeleteTrash::deleteThroughMenu()
{
    const QString name = main().Edit1->text();
    m_dialogs->answers.prepend(true);
    {
        const FreezeGuard guard("リストから削除");
        triggerAction(QStringLiteral("N1"));
    }
    QVERIFY(!m_dialogs->boxes.isEmpty());
    QCOMPARE(m_dialogs->boxes.first().kind, DialogKind::Confirmation);
    QCOMPARE(m_dialogs->boxes.first().text, TestPlatform::deleteQuestion(name));
    m_dialogs->boxes.removeFirst();
}

void TestDeleteTrash::trashOrAsk_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("yes");       // the answer to the question, where it is asked
    QTest::addColumn<QString>("reason"); // why the trash refused, in the question

    // Wine's Recycle Bin takes nothing, and Windows says no more.
    const QString windows =
        QStringLiteral("このドライブにはごみ箱がないか、ファイルが大きすぎます。");
    const bool wine = TestPlatform::runningUnderWine();
    for (const bool yes : {false, true}) {
        const char *answer = yes ? "Yes" : "No";
        QTest::addRow("no trash can be made, %s", answer)
            << Place::TrashBlocked << yes
            << (wine ? windows : QStringLiteral("ごみ箱のフォルダーを作れません。"));
        QTest::addRow("home trash on another file system, %s", answer)
            << Place::HomeTrashElsewhere << yes
            << QStringLiteral("このファイルのあるファイルシステムにはごみ箱がありません。");
        QTest::addRow("longest name, %s", answer)
            << Place::LongestName << yes
            << (wine ? windows : QStringLiteral("ファイル名が長すぎて、ごみ箱に記録できません。"));
    }
    QTest::newRow("data folder on a file system of its own")
        << Place::DataOwnFileSystem << true << QString();
}

void TestDeleteTrash::trashOrAsk()
{
    QFETCH(Place, place);
    QFETCH(bool, yes);
    QFETCH(QString, reason);
    const QString question =
        QStringLiteral("ごみ箱に移せません。%1完全に削除しますか？").arg(reason);

#ifdef Q_OS_WIN
    // Only Wine can stand in for a Recycle Bin that cannot take the file: it has none at all.
    if (!TestPlatform::runningUnderWine())
        QSKIP("the Recycle Bin takes every file of a local drive");
    if (place != Place::TrashBlocked && place != Place::LongestName)
        QSKIP("on Windows the Recycle Bin is the only trash");
#endif

    QString name = QStringLiteral("Alpha");
    QByteArray records = kAlpha;
    QString whyNot;
    switch (place) {
    case Place::TrashBlocked:
        QVERIFY(QDir(m_folder->home(QString())).mkpath(QStringLiteral(".local/share")));
        {
            QFile blocker(m_folder->home(QStringLiteral(".local/share/Trash")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        break;
    case Place::HomeTrashElsewhere:
        if (!mountOver(TestMount::Kind::Tmpfs, m_folder->home(QStringLiteral(".local/share")),
                       &whyNot))
            QSKIP(qPrintable(whyNot));
        break;
    case Place::LongestName:
        if (TestPlatform::nameBeyondWine(kLongest))
            QSKIP("Wine cannot hold this name as a Linux file name");
        name = kLongest;
        records = kBeta;
        m_folder->write(QStringLiteral("List.ls"),
                        "Alpha\r\nBeta\r\n" + kLongest.toUtf8() + "\r\n");
        m_folder->write("data/" + kLongest + ".csv", records);
        break;
    case Place::DataOwnFileSystem:
        if (!mountOver(TestMount::Kind::Ext4, m_folder->path(QStringLiteral("data")), &whyNot))
            QSKIP(qPrintable(whyNot));
        m_folder->write(QStringLiteral("data/Alpha.csv"), kAlpha);
        m_folder->write(QStringLiteral("data/Beta.csv"), kBeta);
        break;
    }
    const QByteArray listBefore = m_folder->read(QStringLiteral("List.ls"));
    const QStringList filesBefore = dataFiles();
    const QString recordFile = "data/" + name + ".csv";

    start();
    select(name);
    main().Edit2->setText(QStringLiteral("2"));
    m_dialogs->answers = {yes};
    deleteThroughMenu();

    if (place == Place::DataOwnFileSystem) {
        // The trash at the top of the file's own file system, as a file manager finds it.
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), QByteArray("Beta\r\n"));
        QCOMPARE(dataFiles(), QStringList{"Beta.csv"});
        const QString trash = m_folder->path("data/" + ownTrash());
        QCOMPARE(QDir(trash + "/files").entryList(QDir::Files), QStringList{"Alpha.csv"});
        QFile info(trash + "/info/Alpha.csv.trashinfo");
        QVERIFY(info.open(QIODevice::ReadOnly));
        QCOMPARE(info.readLine(), QByteArray("[Trash Info]\n"));
        // Relative to the top of its file system, so that a stick mounted elsewhere next time
        // still restores to its own data folder.
        QCOMPARE(info.readLine(), QByteArray("Path=Alpha.csv\n"));
        QVERIFY(QFile::rename(trash + "/files/Alpha.csv", m_folder->path(recordFile)));
        QCOMPARE(m_folder->read(recordFile), kAlpha);
        return;
    }

    QCOMPARE(m_dialogs->boxes.value(0).kind, DialogKind::Question);
    if (!yes) {
        // Nothing changes: the file, the list on disk and on screen, the boxes.
        QCOMPARE(m_dialogs->texts(), QStringList{question});
        QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listBefore);
        QCOMPARE(dataFiles(), filesBefore);
        QCOMPARE(m_folder->read(recordFile), records);
        QCOMPARE(main().ListBox1->entries().size(), listBefore.count('\n'));
        QCOMPARE(main().Edit1->text(), name);
        QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
        return;
    }
    QCOMPARE(m_dialogs->texts(), (QStringList{question, kDeleted}));
    QCOMPARE(m_dialogs->boxes.value(1).kind, DialogKind::Message);
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")),
             name == u"Alpha" ? QByteArray("Beta\r\n") : QByteArray("Alpha\r\nBeta\r\n"));
    QCOMPARE(dataFiles().size(), filesBefore.size() - 1);
    QVERIFY(!m_folder->exists(recordFile));
    QCOMPARE(main().Edit1->text(), QString());
    QCOMPARE(main().Edit2->text(), QString());
    // Deleted for good, as the user was told: no trash holds it.
    QVERIFY(!QFileInfo::exists(m_folder->home(".local/share/Trash/files/" + name + ".csv")));
}

void TestDeleteTrash::neitherTrashNorDelete_data()
{
    QTest::addColumn<Keeper>("keeper");
    QTest::addColumn<QString>("reason");

#ifdef Q_OS_WIN
    QTest::newRow("read-only file")
        << Keeper::ReadOnlyFile << QStringLiteral("ファイルが読み取り専用です。");
    QTest::newRow("held open by another program")
        << Keeper::HeldOpen << QStringLiteral("ファイルが他のプログラムで使用されています。");
#else
    QTest::newRow("read-only file system")
        << Keeper::ReadOnlyFileSystem << QStringLiteral("読み取り専用のファイルシステムです。");
    QTest::newRow("read-only folder")
        << Keeper::ReadOnlyFolder << QStringLiteral("アクセスが拒否されました。");
    QTest::newRow("immutable file")
        << Keeper::Immutable << QStringLiteral("ファイルに変更禁止の属性 (i) が付いています。");
    QTest::newRow("append-only file")
        << Keeper::AppendOnly << QStringLiteral("ファイルに追記のみの属性 (a) が付いています。");
#endif
}

// A record file that can neither go to the trash nor be deleted is never offered for deleting
// for good, which would only fail: one box says why, and the character stays.
void TestDeleteTrash::neitherTrashNorDelete()
{
    QFETCH(Keeper, keeper);
    QFETCH(QString, reason);

    QString whyNot;
    switch (keeper) {
    case Keeper::ReadOnlyFileSystem:
        if (!mountOver(TestMount::Kind::Tmpfs, m_folder->path(QStringLiteral("data")), &whyNot))
            QSKIP(qPrintable(whyNot));
        // GIO keeps no trash on a tmpfs, which it counts among the system's own.
        prepare();
        QVERIFY(m_mounts.back()->remountReadOnly());
        break;
    case Keeper::ReadOnlyFolder:
#ifndef Q_OS_WIN
        if (::geteuid() == 0)
            QSKIP("root may delete a file in any folder");
#endif
        QFile::setPermissions(m_folder->path(QStringLiteral("data")),
                              QFile::ReadOwner | QFile::ExeOwner);
        break;
    case Keeper::Immutable:
    case Keeper::AppendOnly:
        if (!markFile(QStringLiteral("data/Alpha.csv"),
                      keeper == Keeper::Immutable ? QStringLiteral("+i") : QStringLiteral("+a"),
                      &whyNot))
            QSKIP(qPrintable(whyNot));
        break;
    case Keeper::ReadOnlyFile:
    case Keeper::HeldOpen:
        if (!TestPlatform::runningUnderWine())
            QSKIP("the Recycle Bin takes every file of a local drive");
        if (keeper == Keeper::ReadOnlyFile)
            m_folder->makeReadOnly(QStringLiteral("data/Alpha.csv"));
        break;
    }
    const QByteArray listBefore = m_folder->read(QStringLiteral("List.ls"));

    start();
    select(QStringLiteral("Alpha"));
    // Held once selected, which reads it.
    if (keeper == Keeper::HeldOpen)
        m_folder->makeUnreadable(QStringLiteral("data/Alpha.csv"));
    main().Edit2->setText(QStringLiteral("2"));
    m_dialogs->answers = {true};
    deleteThroughMenu();

    // No question whether to delete for good: the error box naming the file and the reason;
    // nothing has changed.
    QCOMPARE(
        m_dialogs->texts(),
        QStringList{QStringLiteral("ファイル \"%1\" をごみ箱に移すことも削除することもでき"
                                   "ません。%2キャラクターはリストに残しました。")
                        .arg(QDir::toNativeSeparators(m_folder->path("data/Alpha.csv")), reason)});
    QCOMPARE(m_dialogs->boxes.value(0).kind, DialogKind::Error);
    if (keeper != Keeper::HeldOpen)
        QCOMPARE(m_folder->read(QStringLiteral("data/Alpha.csv")), kAlpha);
    QVERIFY(m_folder->exists(QStringLiteral("data/Alpha.csv")));
    QCOMPARE(m_folder->read(QStringLiteral("List.ls")), listBefore);
    QCOMPARE(main().ListBox1->entries(), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(main().Edit1->text(), QStringLiteral("Alpha"));
    QCOMPARE(main().Edit2->text(), QStringLiteral("2"));
}

QTEST_MAIN(TestDeleteTrash)
#include "tst_deletetrash.moc"
