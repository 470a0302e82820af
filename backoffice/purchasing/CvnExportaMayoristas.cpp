/*
 * Writes a stored order to the text file a pharmaceutical wholesaler's client reads, and shows the
 * progress in a dialog. ExportaPedidoMayorista checks the user's right, fills in the order's data
 * and calls FormShow, which runs GeneraArchivo before the dialog is shown modally. GeneraArchivo
 * takes the settings from DataFarmacias, turns the order's lines into one of two layouts and gives
 * the file its final name only when the writing succeeded. Problems go to the log through
 * Registra, where an article that cannot be exported is left out while a write error cancels the
 * file.
 */
#include "backoffice/purchasing/CvnExportaMayoristas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/ui/Dialogs.h"

namespace {

QString U(const char* t) { return QString::fromUtf8(t); }

// One field of a fixed-width line; false when the value does not fit.
bool Campo(QString& linea, const QString& valor, int ancho, QChar relleno, bool izquierda)
{
    // A value that is too wide is refused instead of cut, and the line stays as it was. Otherwise
    // the filler goes before the value when izquierda is set: "12" in four places with zeros gives
    // "0012".
    if (valor.size() > ancho)
        return false;
    const QString r(ancho - valor.size(), relleno);
    linea += izquierda ? r + valor : valor + r;
    return true;
}

// A quantity as its shortest decimal text.
QString CantidadCorta(double cantidad) { return QString::number(cantidad, 'g', 15); }

// The number in a part of the wholesaler's code, -1 when it is not digits.
qint64 ParteClave(const QString& parte)
{
    const QString t = parte.trimmed();
    if (t.isEmpty())
        return -1;
    // isDigit also accepts digits of other scripts, so the second test keeps to ASCII. Leading
    // zeros are lost in the number: "0012" gives 12. Since a minus sign is refused too, -1 cannot
    // come from a real part.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return -1;
    return t.toLongLong();
}

} // namespace

TfrmExportaMayoristas::TfrmExportaMayoristas(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExportaMayoristas"));
    setWindowTitle(U("Exporta Pedidos a Mayoristas Farmaceúticos"));
    auto* layout = new QVBoxLayout(this);
    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    Memo1->setPalette(p);
    layout->addWidget(Memo1);
    resize(640, 360);
}

void TfrmExportaMayoristas::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        // Escape closes with 2, which a caller can tell from QDialog's own rejected and accepted
        // results, 0 and 1.
        done(2);
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmExportaMayoristas::Registra(const QString& texto, bool error)
{
    // The colour applies to text added from now on, so it is set before the append. The repaint
    // shows the message at once, because the export does not return to the event loop between
    // messages.
    Memo1->setTextColor(error ? Qt::red : Qt::black);
    Memo1->append(texto);
    Memo1->repaint();
}

// IdPedido, Provedor and Sucursal must be set before this call, as the title and the export read
// them. With VariosPedidos no file is generated here and the count starts at zero.
void TfrmExportaMayoristas::FormShow()
{
    setWindowTitle(U("Exportación de Pedido ") + QString::number(IdPedido) +
                   U(" a Mayorista Farmaceútico ") + Provedor);
    Memo1->clear();
    Escritos = VariosPedidos ? 0 : GeneraArchivo(false);
}

// Returns the number of article lines written, or 0 when the file was not generated. With
// mismoProvedor the order is added after those already in the file, otherwise the file is
// replaced. The checks come before the temporary file is touched, so a refusal there leaves the
// folder as it was.
int TfrmExportaMayoristas::GeneraArchivo(bool mismoProvedor)
{
    const QString provedor = Provedor.trimmed();
    // another branch's order would write this branch's order of that id
    if (!Sucursal.trimmed().isEmpty() && Sucursal.trimmed() != gSucursal.trimmed()) {
        Registra("Pedido " + QString::number(IdPedido) + " de la sucursal " + Sucursal.trimmed() +
                     ": solo se exportan pedidos de esta sucursal",
                 true);
        return 0;
    }
    if (provedor.isEmpty() ||
        !BuscaImportacionFarmacias(provedor, QStringLiteral("EXPORTA PEDIDOS"), QString())) {
        Registra(U("Proceso de exportación indefinido para proveedor ") + provedor, true);
        return 0;
    }
    data::Query& f = *DMComun->DataFarmacias;
    const QString mayorista = QuitaEspacios(f.FieldByName("mayorista").AsString());
    const QString negocio = QuitaEspacios(f.FieldByName("id_negocio").AsString());
    const QString agente = QuitaEspacios(f.FieldByName("id_agente").AsString());
    QString carpeta = f.FieldByName("nombre_archivo").AsString().trimmed();
    // The setting holds a whole file name and just its folder is used: "C:\pedidos\x.txt" gives
    // "C:/pedidos". The separators are changed first so that the folder is found on systems where
    // a backslash is an ordinary character.
    carpeta.replace(QLatin1Char('\\'), QLatin1Char('/'));
    carpeta = QFileInfo(carpeta).path();
    const bool drogueros = mayorista == QLatin1String("DROGUEROS");
    if (!drogueros && mayorista != QLatin1String("FANASA"))
        return 0;

    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(false, false, q,
                               "select pd.* from pedidos_detalle pd" +
                                   QString(" inner join pedidos_maestro pm on") +
                                   " pd.id_pedido = pm.id_pedido and" +
                                   " pd.sucursal = pm.sucursal" + " where pm.id_pedido= " +
                                   data::Quote(IdPedido) + " and pm.sucursal = " +
                                   data::Quote(gSucursal),
                               error)) {
        Registra(error, true);
        return 0;
    }
    if (negocio.isEmpty()) {
        Registra("Id. Negocio indefinido para proveedor " + provedor, true);
        return 0;
    }
    // the business id names the file: it may not leave the folder
    if (negocio.contains(QLatin1Char('/')) || negocio.contains(QLatin1Char('\\')) ||
        negocio.contains(QLatin1String(".."))) {
        Registra("Id. Negocio " + negocio + U(" inválido para proveedor ") + provedor, true);
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString pedido = QString::number(IdPedido);
    // One layout names the file after the business id, the same for each order, and the other
    // after the order: 123 gives PEFN00000123.
    const QString nombre = QDir(carpeta).filePath(
        drogueros ? negocio + ".ORD" : "PEFN" + pedido.rightJustified(8, QLatin1Char('0')));
    // The wholesaler's client picks the file up by its name: it is written
    // under a temporary name and takes its own only when whole.
    const QFileInfo info(nombre);
    // The temporary file sits in the same folder as the final one, so the rename does not have to
    // cross file systems.
    const QString temporal = info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".parcial"));
    // A leftover from an interrupted run is removed first, because QFile::copy refuses to
    // overwrite an existing file.
    QFile::remove(temporal);
    // To add to an existing file, its content is copied to the temporary one and the new lines go
    // after it. The earlier orders stay untouched under the real name until the rename.
    const bool agrega = mismoProvedor && QFileInfo::exists(nombre);
    QFile archivo(temporal);
    const QIODevice::OpenMode modo = agrega ? QIODevice::WriteOnly | QIODevice::Append
                                            : QIODevice::WriteOnly | QIODevice::Truncate;
    int escritos = 0;
    bool completo = false;
    if (agrega && !QFile::copy(nombre, temporal)) {
        Registra("No se pudo copiar el archivo " + nombre, true);
    } else if (!archivo.open(modo) && !archivo.open(modo)) {
        Registra(archivo.errorString() + ": " + nombre, true);
    } else {
        Registra("Generando archivo de pedido " + pedido + " para " + mayorista, false);
        bool fallo = false;
        // Writes one line in Windows-1252 with a CR LF end. A short write counts as a failure, and
        // after the first one later calls write nothing, so the error is logged once.
        auto escribe = [&](const QString& linea) {
            if (fallo)
                return false;
            const QByteArray bytes = files::ToWindows1252(linea + "\r\n");
            if (archivo.write(bytes) == bytes.size())
                return true;
            Registra(archivo.errorString(), true);
            fallo = true;
            return false;
        };
        if (!drogueros)
            escribe(negocio + " " + pedido.rightJustified(8, QLatin1Char('0')) + " \"N\" yes \"\" no ");
        qint64 totalFanasa = 0;
        for (q.First(); !q.Eof() && !fallo; q.Next()) {
            const QString codigo = QuitaEspacios(q.FieldByName("codigo_articulo").AsString());
            const double cantidad = q.FieldByName("cantidad_pedida").AsFloat();
            // Written as a negation so that a quantity that is not a number is passed over too,
            // along with zero and negative ones.
            if (codigo.isEmpty() || !(cantidad > 0))
                continue;
            QString err;
            if (!DMComun->LocalizaCostoProvedor(provedor, codigo, QString(), err)) {
                Registra("No existe articulo " + codigo + " para el proveedor " + provedor, true);
                continue;
            }
            // The wholesaler's own code is read from the cost row that LocalizaCostoProvedor has
            // just made current. Articles without that row or that code are logged and the export
            // goes on.
            const QString clave =
                QuitaEspacios(DMComun->DataProvedoresCostos->FieldByName("cod_articulo_provedor").AsString());
            if (clave.isEmpty()) {
                Registra("Articulo " + codigo + " sin clave para el proveedor " + provedor, true);
                continue;
            }
            QString linea;
            // The fields of this layout add up to 32 characters. A quantity of 12 is written
            // "0012" and 12.5 just fits, while 1000.5 needs six places and leaves the article out.
            if (drogueros) {
                // a value wider than its field would shift the rest of the line
                const struct {
                    const char* nombre;
                    QString valor;
                    int ancho;
                    QChar relleno;
                    bool izquierda;
                } campos[] = {{"clave proveedor", clave, 6, ' ', false},
                              {"cantidad", CantidadCorta(cantidad), 4, '0', true},
                              {"id negocio", negocio, 7, ' ', false},
                              {"id agente", agente, 3, '0', true},
                              {"", "0", 1, ' ', false},
                              {"", "9", 1, ' ', false},
                              {"pedido", pedido, 10, '0', true}};
                bool cabe = true;
                for (const auto& c : campos)
                    if (!Campo(linea, c.valor, c.ancho, c.relleno, c.izquierda)) {
                        Registra("Articulo " + codigo + ": " + QString::fromUtf8(c.nombre) + " excede " +
                                     QString::number(c.ancho) + " posiciones",
                                 true);
                        cabe = false;
                        break;
                    }
                if (!cabe)
                    continue;
                if (escribe(linea))
                    ++escritos;
                continue;
            }
            // The code is split into characters 1 to 4 and 5 to 8: "00120034" gives 12 and 34.
            // With four characters or fewer the second part is empty, gives -1 and the article is
            // left out.
            const qint64 parte1 = ParteClave(clave.mid(0, 4)), parte2 = ParteClave(clave.mid(4, 4));
            if (parte1 < 0 || parte2 < 0) {
                Registra("Articulo " + codigo + U(" clave inválida para FANASA"), true);
                continue;
            }
            // This layout takes whole quantities, with halves rounded away from zero, so 2.5 goes
            // as 3. The total adds the rounded values and so agrees with the lines written.
            const qint64 redondeada = std::llround(cantidad);
            if (escribe(QString::number(parte1) + " " + QString::number(parte2) + " " +
                        QString::number(redondeada))) {
                ++escritos;
                totalFanasa += redondeada;
            }
        }
        // The closing line carries the count and the sum of this order's lines: two lines of 3 and
        // 5 give "888888 2 8".
        if (!drogueros)
            escribe("888888 " + QString::number(escritos) + " " + QString::number(totalFanasa));
        // Writes are buffered, so a full disk may show up only on flushing or closing. Both are
        // checked before the file may take its real name.
        if (!fallo && (!archivo.flush() || archivo.error() != QFileDevice::NoError)) {
            Registra(archivo.errorString(), true);
            fallo = true;
        }
        archivo.close();
        if (!fallo && archivo.error() != QFileDevice::NoError) {
            Registra(archivo.errorString(), true);
            fallo = true;
        }
        if (!fallo) {
            const QByteArray a = QFile::encodeName(temporal), b = QFile::encodeName(nombre);
            // On POSIX systems std::rename replaces an existing file in one step, whereas
            // QFile::rename refuses when the target exists.
            completo = std::rename(a.constData(), b.constData()) == 0;
            if (!completo)
                Registra("No se pudo escribir el archivo " + nombre, true);
        }
    }
    // Whatever step failed, the temporary file is removed and the count returned is zero, even if
    // some lines had been written. The wait cursor is restored on this way out as well as on the
    // successful one.
    if (!completo) {
        QFile::remove(temporal);
        escritos = 0;
        Registra(U("No se generó el archivo ") + nombre, true);
        QApplication::restoreOverrideCursor();
        return 0;
    }
    Registra(QString::number(escritos) + " registros generados en " + nombre, false);
    QApplication::restoreOverrideCursor();
    return escritos;
}

// Returns -1 when the user lacks right 632, which tells a refusal apart from an export of 0 lines.
int ExportaPedidoMayorista(int idPedido, const QString& provedor, const QString& sucursal)
{
    const bool permitido = TieneDerecho(gUsuario, 632);
    ActualizaPanelUsuario();
    if (!permitido)
        return -1;
    TfrmExportaMayoristas forma(ui::Parent());
    forma.IdPedido = idPedido;
    forma.Provedor = provedor;
    forma.Sucursal = sucursal;
    // The export is finished before the dialog opens, so what the user sees is its log. Escritos
    // is therefore settled however the dialog is closed.
    forma.FormShow();
    ui::RunModal(forma);
    return forma.Escritos;
}
