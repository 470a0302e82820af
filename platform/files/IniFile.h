#pragma once
// Windows-style INI file read and written as text, value by value, the way
// the configuration file is shared with other tools: no escaping, no list
// splitting, quotes kept as written. Section and key names compare without
// regard to case. Comments, blank lines, order and untouched keys are kept
// on Save; new keys go at the end of their section, new sections at the end
// of the file. The file is Windows-1252 text; Save writes CR LF line ends
// (any line end is read).
#include <QString>
#include <QStringList>
#include "platform/sys/ParaPruebas.h"

namespace files {

class IniFile {
public:
    // Reads `path` if it exists; a missing file reads as empty.
    explicit IniFile(const QString& path);

    const QString& Path() const { return m_path; }
    CVN_PARA_PRUEBAS bool Exists() const;   // the file existed when read (or has been saved)

    // The value after the first '=' of the first matching key, blanks around
    // it trimmed; `def` when the section or key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Changes the key in memory (Save writes it). Line breaks in `value`
    // become blanks, as one key is one line.
    void WriteString(const QString& section, const QString& key, const QString& value);
    CVN_PARA_PRUEBAS void DeleteKey(const QString& section, const QString& key);
    CVN_PARA_PRUEBAS void EraseSection(const QString& section);

    CVN_PARA_PRUEBAS bool SectionExists(const QString& section) const;
    CVN_PARA_PRUEBAS QStringList Sections() const;                       // as written, file order
    CVN_PARA_PRUEBAS QStringList Keys(const QString& section) const;     // as written, file order

    // Writes the whole file; false with the reason in `error` when it fails.
    bool Save(QString* error = nullptr);
    // The text Save would write (without the encoding).
    QString Text() const;

private:
    struct Line {
        enum Kind { Other, Section, Key } kind = Other;
        QString raw;     // the line as read, for Other and untouched lines
        QString name;    // section name or key name, trimmed as written
        QString value;   // Key: the value, trimmed
        bool changed = false;
    };
    int FindSection(const QString& section) const;           // index of its header line or -1
    int SectionEnd(int header) const;                        // index after its last line
    int FindKey(int header, const QString& key) const;       // index or -1

    QString m_path;
    bool m_exists = false;
    QList<Line> m_lines;
};

} // namespace files
