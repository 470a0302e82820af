// The file format of memory datasets (described in DataSet.h). Loaded into
// a set that has data fields of its own, a file maps onto them by name (a
// field the file lacks is null, one the set lacks is named in the log and
// left out): a file of another version keeps the set whole.
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTime>
#include <algorithm>
#include <climits>

#include "platform/data/DataSet.h"
#include "platform/data/Internal.h"

namespace data {

using namespace internal;

namespace {
constexpr quint32 kMagic = 0x43564453;   // "CVDS"
constexpr quint16 kVersion = 1;

void WriteValue(QDataStream& out, FieldType t, const QVariant& v)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo: out << v.toString(); break;
    case FieldType::Integer:
    case FieldType::LargeInt: out << qint64(v.toLongLong()); break;
    case FieldType::Float:
    case FieldType::Currency: out << v.toDouble(); break;
    case FieldType::Boolean: out << v.toBool(); break;
    case FieldType::Date: out << ToDateTime(v).date(); break;
    case FieldType::Time: out << ToDateTime(v).time(); break;
    case FieldType::DateTime: out << ToDateTime(v); break;
    case FieldType::Blob: out << v.toByteArray(); break;
    case FieldType::Unknown: out << v; break;
    }
}

QVariant ReadValue(QDataStream& in, FieldType t)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo: { QString s; in >> s; return s; }
    case FieldType::Integer: { qint64 n; in >> n; return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(qlonglong(n)); }
    case FieldType::LargeInt: { qint64 n; in >> n; return QVariant(qlonglong(n)); }
    case FieldType::Float:
    case FieldType::Currency: { double x; in >> x; return x; }
    case FieldType::Boolean: { bool b; in >> b; return b; }
    case FieldType::Date: { QDate x; in >> x; return x; }
    case FieldType::Time: { QTime x; in >> x; return x; }
    case FieldType::DateTime: { QDateTime x; in >> x; return x; }
    case FieldType::Blob: { QByteArray x; in >> x; return x; }
    case FieldType::Unknown: { QVariant x; in >> x; return x; }
    }
    return {};
}
} // namespace

bool DataSet::SaveToFile(const QString& path)
{
    d->error.clear();
    if (!d->active) {
        d->error = QStringLiteral("El conjunto de datos no está abierto");
        return false;
    }
    if (!CheckBrowseMode())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        d->error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << quint32(d->fields.size());
    for (const Field* f : d->fields) {
        const FieldDef& def = f->Def();
        out << def.name << quint8(def.type) << qint32(def.size) << qint32(def.precision)
            << quint8((def.required ? 1 : 0) | (def.readOnly ? 2 : 0)) << quint8(def.kind);
    }
    out << quint32(d->view.size());
    for (int s : d->view) {
        const auto& row = d->rows[s];
        for (const Field* f : d->fields) {
            const QVariant& v = row[f->Index()];
            if (v.isNull()) {
                out << quint8(0);
            } else {
                out << quint8(1);
                WriteValue(out, f->DataType(), v);
            }
        }
    }
    if (out.status() != QDataStream::Ok || !file.commit()) {
        d->error = QStringLiteral("No se pudo escribir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool DataSet::LoadFromFile(const QString& path)
{
    d->error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString());
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    const QString bad = QStringLiteral("El archivo %1 no es un conjunto de datos válido").arg(path);
    quint32 magic = 0, count = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version == 0 || version > kVersion) {
        d->error = bad;
        return false;
    }
    in >> count;
    if (in.status() != QDataStream::Ok || count > 4096) {
        d->error = bad;
        return false;
    }
    QList<FieldDef> defs;
    for (quint32 i = 0; i < count; ++i) {
        FieldDef def;
        quint8 type, flags, kind;
        qint32 size, precision;
        in >> def.name >> type >> size >> precision >> flags >> kind;
        if (type > quint8(FieldType::Blob) || kind > 1) {
            d->error = bad;
            return false;
        }
        def.type = FieldType(type);
        def.size = size;
        def.precision = precision;
        def.required = flags & 1;
        def.readOnly = flags & 2;
        def.kind = FieldKind(kind);
        defs.append(def);
    }
    quint32 rowCount = 0;
    in >> rowCount;
    std::vector<std::vector<QVariant>> rows;
    for (quint32 r = 0; r < rowCount && in.status() == QDataStream::Ok; ++r) {
        std::vector<QVariant> row(defs.size());
        for (qsizetype f = 0; f < defs.size(); ++f) {
            quint8 present = 0;
            in >> present;
            row[f] = present ? ReadValue(in, defs[f].type) : NullOf(defs[f].type);
        }
        rows.push_back(std::move(row));
    }
    if (in.status() != QDataStream::Ok) {
        d->error = bad;
        return false;
    }
    // A set with fields of its own keeps them: a file written by another
    // version of the program maps onto them by name, so a field added since
    // is there (null) and one dropped since is named and left out.
    const bool propios = std::any_of(d->defs.cbegin(), d->defs.cend(), [](const FieldDef& def) {
        return def.kind == FieldKind::Data;
    });
    if (!propios)
        return OpenMemoryRows(defs, std::move(rows), false);
    const QList<FieldDef> own = d->defs;
    std::vector<int> from(own.size(), -1);
    bool calculaFaltantes = false;
    for (qsizetype i = 0; i < own.size(); ++i) {
        for (qsizetype f = 0; f < defs.size(); ++f) {
            if (defs[f].name.compare(own[i].name, Qt::CaseInsensitive) == 0) {   // mayúsculas: nombre de campo
                from[i] = int(f);
                break;
            }
        }
        if (from[i] < 0 && own[i].kind == FieldKind::Calculated)
            calculaFaltantes = true;
    }
    QStringList sobran;
    for (const FieldDef& def : defs) {
        const bool esta = std::any_of(own.cbegin(), own.cend(), [&](const FieldDef& o) {
            return o.name.compare(def.name, Qt::CaseInsensitive) == 0;   // mayúsculas: nombre de campo
        });
        if (!esta)
            sobran.append(def.name);
    }
    if (!sobran.isEmpty())
        qWarning("data: %s: campos del archivo que el conjunto no tiene, no se leen: %s",
                 qPrintable(path), qPrintable(sobran.join(QStringLiteral(", "))));
    std::vector<std::vector<QVariant>> mapped;
    mapped.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<QVariant> m(own.size());
        for (qsizetype i = 0; i < own.size(); ++i) {
            const int f = from[i];
            if (f < 0 || row[f].isNull()) {
                m[i] = NullOf(own[i].type);
            } else if (defs[f].type == own[i].type) {
                m[i] = row[f];
            } else if (!Coerce(own[i].type, row[f], m[i])) {
                d->error = QStringLiteral("El archivo %1: el campo %2 no es de su tipo")
                               .arg(path, own[i].name);
                return false;
            }
        }
        mapped.push_back(std::move(m));
    }
    return OpenMemoryRows(own, std::move(mapped), calculaFaltantes);
}

} // namespace data
