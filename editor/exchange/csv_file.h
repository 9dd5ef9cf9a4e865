// A CSV file opened for import: only a regular file is read, so that a FIFO or a device never
// holds the window up or fills the memory, and only up to a size a list of events can come from.
#pragma once

#include "events_csv.h"

#include <QByteArray>
#include <QString>
#include <optional>

class CsvFile
{
public:
    // A full list of events with long notes takes about 70 MB of CSV.
    static constexpr qint64 kMaxSize = 80 * 1000 * 1000;

    // Opens the file without waiting, whatever it is.
    explicit CsvFile(const QString& path);
    ~CsvFile();
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    enum class Problem
    {
        None,
        CannotOpen, // problemText() is the system's reason
        CannotRead, // problemText() is the system's reason
        Refused     // not a file, or too large: problemText() says so, as in "it is a folder"
    };
    Problem problem() const { return problem_; }
    const QString& problemText() const { return problemText_; }

    // Reads it whole; nothing when it cannot be read, or when `progress` asks to stop (which
    // leaves problem() None). Safe on another thread.
    std::optional<QByteArray> readAll(const CsvProgress& progress = {});

private:
    void fail(Problem problem, const QString& text);

    int fd_ = -1;
    qint64 size_ = 0;
    Problem problem_ = Problem::None;
    QString problemText_;
};
