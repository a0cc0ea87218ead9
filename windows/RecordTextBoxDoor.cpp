// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/RecordTextBoxDoor.h"

#include "windows/ModuleDoor.h"

namespace {

// Constant-initialised: a module linked in enters its text box before this file's own dynamic
// initialisers would run.
#ifdef ZZC_EDITOR_MODULE
constinit ModuleDoor<MakeRecordTextBox> door(u"記録の編集", ZZC_EDITOR_MODULE);
#else
constinit ModuleDoor<MakeRecordTextBox> door(&makeRecordTextBox);
#endif

} // namespace

void registerRecordTextBox(MakeRecordTextBox make)
{
    door.enter(make);
}

QString recordEditorModulePath()
{
    return door.path();
}

std::unique_ptr<RecordTextBox> loadRecordTextBox(QWidget *window, const QString &modulePath)
{
    return door.open(modulePath)(window);
}
