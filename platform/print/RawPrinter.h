#pragma once
// Raw print jobs for till printers: the bytes go to the printer exactly as
// written, with no driver in between. A printer name reaches one of three
// kinds of target:
//   - a device path ("/dev/usb/lp0", "/dev/ttyUSB0"): written directly;
//   - a folder (the name ends in "/" or names an existing folder): every job
//     becomes one file "NNNNNN_<job>.prn" there, numbered so that the order
//     of the jobs is kept (the demo and the tests print this way). Several
//     programs may print into one folder: they number one at a time under
//     a lock on the folder, a number is never held by two files and a
//     finished job never replaces another's;
//   - anything else: a CUPS queue, sent as a raw document.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include "platform/sys/ParaPruebas.h"

namespace print {

enum class Target { Queue, Device, Folder };

Target TargetOf(const QString& printerName);

// `text` without its characters below 32, so that data sent to a printer
// cannot cut the paper, open the drawer or change the page. The sequences
// listed in `keep` are left whole wherever they occur (empty ones are
// ignored); their control characters survive only as part of them.
CVN_PARA_PRUEBAS QString StripControls(const QString& text, const QStringList& keep = {});

// One raw job. Begin opens the target, Write appends bytes, End delivers
// the job. Every step returns false with Error() set on failure; a job not
// ended when destroyed is ended then.
class RawJob {
public:
    RawJob();
    ~RawJob();
    RawJob(const RawJob&) = delete;
    RawJob& operator=(const RawJob&) = delete;

    bool Begin(const QString& printerName, const QString& jobName);
    bool Write(const QByteArray& bytes);
    bool End();
    // Drops an open job: nothing of it is delivered.
    void Abort();

    CVN_PARA_PRUEBAS bool IsOpen() const;
    QString Error() const;
    // Folder target: the file of the last job begun (its final name).
    CVN_PARA_PRUEBAS QString FileName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Sends one whole job; false with `error` on failure.
CVN_PARA_PRUEBAS bool PrintRaw(const QString& printerName, const QString& jobName, const QByteArray& bytes,
              QString* error = nullptr);

} // namespace print
