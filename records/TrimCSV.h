#pragma once

#include <QString>
#include <QStringView>

// Field n (counted from 1) of a comma-separated text. Only the comma delimits: no quoting, no
// trimming. A comma at the very end opens no further field; a missing field, n of 0 or below
// and the empty text give the empty string. Never fails.
QString trimCSV(const QString &S, int n);

// The same without copying, for loops over many lines.
QStringView trimCSVView(QStringView S, int n);
