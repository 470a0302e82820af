#include "platform/files/IniFile.h"
#include "platform/files/Encoding.h"

#include <QFile>
#include <QSaveFile>

namespace files {

namespace {

bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;   // mayúsculas: sección o clave de INI
}

QString OneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    const QString text = FromWindows1252(file.readAll());

    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        Line line;
        line.raw = text.mid(start, end - start);
        const QString t = line.raw.trimmed();
        const qsizetype eq = line.raw.indexOf(QLatin1Char('='));
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            line.kind = Line::Section;
            line.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
        } else if (!t.startsWith(QLatin1Char(';')) && eq > 0 && !line.raw.left(eq).trimmed().isEmpty()) {
            line.kind = Line::Key;
            line.name = line.raw.left(eq).trimmed();
            line.value = line.raw.mid(eq + 1).trimmed();
        }
        m_lines << line;
        if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size()
            && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
}

bool IniFile::Exists() const
{
    return m_exists;
}

int IniFile::FindSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && Same(m_lines[i].name, section.trimmed()))
            return i;
    return -1;
}

int IniFile::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section)
        ++i;
    return i;
}

int IniFile::FindKey(int header, const QString& key) const
{
    if (header < 0)
        return -1;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && Same(m_lines[i].name, key.trimmed()))
            return i;
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const int i = FindKey(FindSection(section), key);
    return i < 0 ? def : m_lines[i].value;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindKey(FindSection(section), key) >= 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Line line;
    line.kind = Line::Key;
    line.name = key.trimmed();
    line.value = OneLine(value).trimmed();
    line.changed = true;

    int header = FindSection(section);
    if (header < 0) {
        Line head;
        head.kind = Line::Section;
        head.name = section.trimmed();
        head.raw = QLatin1Char('[') + head.name + QLatin1Char(']');
        m_lines << head << line;
        return;
    }
    const int i = FindKey(header, key);
    if (i >= 0) {
        m_lines[i].value = line.value;
        m_lines[i].changed = true;
        return;
    }
    // After the section's last key, so trailing blank lines and comments
    // stay in front of the next section.
    int at = header + 1;
    const int end = SectionEnd(header);
    for (int j = header + 1; j < end; ++j)
        if (m_lines[j].kind == Line::Key)
            at = j + 1;
    m_lines.insert(at, line);
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const int i = FindKey(FindSection(section), key);
    if (i >= 0)
        m_lines.removeAt(i);
}

void IniFile::EraseSection(const QString& section)
{
    for (int header = FindSection(section); header >= 0; header = FindSection(section))
        m_lines.remove(header, SectionEnd(header) - header);
}

bool IniFile::SectionExists(const QString& section) const
{
    return FindSection(section) >= 0;
}

QStringList IniFile::Sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section)
            out << l.name;
    return out;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList out;
    const int header = FindSection(section);
    if (header < 0)
        return out;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key)
            out << m_lines[i].name;
    return out;
}

QString IniFile::Text() const
{
    QString text;
    for (const Line& l : m_lines) {
        text += l.changed ? l.name + QLatin1Char('=') + l.value : l.raw;
        text += QLatin1String("\r\n");
    }
    return text;
}

bool IniFile::Save(QString* error)
{
    // Written whole to a temporary file and moved over the old one, so a
    // failed write never leaves half a configuration behind.
    QSaveFile file(m_path);
    const QByteArray bytes = ToWindows1252(Text());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    m_exists = true;
    return true;
}

} // namespace files
