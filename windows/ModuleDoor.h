// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The door to a part of the program that most starts never use. On Linux such a part is a
// module beside the program, loaded the first time the part is asked for, so that a start loads
// neither it nor the libraries it brings: the trends windows (windows/TrendWindowsDoor.h) and
// the record editor's text box (windows/RecordTextBoxDoor.h). The module's code enters what
// makes the part as the module is loaded; a test that links the module, before main. On Windows
// the part is linked into the program, and the door holds it from the start.
template <typename Make> class ModuleDoor
{
public:
    // A module: the part's name for the user ("推移グラフ") and the module's file name.
    constexpr ModuleDoor(const char16_t *part, const char *fileName)
        : m_part(part), m_fileName(fileName)
    {
    }
    // A part linked into the program.
    constexpr explicit ModuleDoor(Make linked) : m_make(linked) {}

    // Called by the module's code as it is loaded; never undone, as a module is never unloaded.
    void enter(Make make) { m_make = make; }

    // The module's file: in the program's own folder, never looked for elsewhere. Empty where
    // the part is linked in.
    QString path() const;

    // What makes the part: the part that is here, or else the one of the module at path,
    // loaded once. Throws platform::Failure naming the file and why it cannot be loaded; the
    // program goes on without it, and tries again the next time.
    Make open(const QString &path) const;

private:
    const char16_t *m_part = nullptr;
    const char *m_fileName = nullptr;
    Make m_make = nullptr;
};

// The steps of a door that are the same for every module.
QString modulePath(const char *fileName);
// Loads the library at path, or throws.
void openModule(const QString &path, const char16_t *part);
// Throws: loading the library at path entered nothing, so it is some other library.
[[noreturn]] void refuseForeignModule(const QString &path, const char16_t *part);

template <typename Make> QString ModuleDoor<Make>::path() const
{
    return m_fileName ? modulePath(m_fileName) : QString();
}

template <typename Make> Make ModuleDoor<Make>::open(const QString &path) const
{
    if (!m_make) {
        openModule(path, m_part);
        if (!m_make)
            refuseForeignModule(path, m_part);
    }
    return m_make;
}
