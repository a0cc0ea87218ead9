#pragma once

#include <QString>

#include <exception>

namespace platform {

// A failure of a toolkit service (a file that cannot be opened or written, a text that is
// not a number). It carries the sentence shown to the user in the error box; handlers catch
// it once, at their edge, so it never crosses the event loop.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file could not be opened, read, written, created or replaced.
class FileFailure : public Failure
{
public:
    using Failure::Failure;
};

// A text did not convert to a number.
class ConversionFailure : public Failure
{
public:
    using Failure::Failure;
};

} // namespace platform
