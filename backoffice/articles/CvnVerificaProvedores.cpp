#include "backoffice/articles/CvnVerificaProvedores.h"

#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

QString SucursalMatrizDe(TDMComun& dm)
{
    const data::DataSet& g = *dm.DataGenerales;
    return g.Active() && !g.IsEmpty() ? g.FieldByName("sucursal_matriz").AsString() : QString();
}

} // namespace

QString PostaLineaProvedor(TLineaProvedor& linea, bool nueva, const TBuscaProvedor& busca)
{
    QString mensaje;
    linea.CodProvedor = linea.CodProvedor.trimmed();
    if (!nueva) {
        if (linea.CodProvedor.isEmpty())
            linea.CodProvedor = linea.CodPrevio;
        else if (!linea.CodPrevio.isEmpty() && linea.CodProvedor != linea.CodPrevio &&
                 !busca(linea.CodProvedor)) {
            mensaje = "Provedor " + linea.CodProvedor + " no existe ";
            linea.CodProvedor = linea.CodPrevio;
        }
    }
    linea.UltimoCosto = std::fabs(linea.UltimoCosto);
    linea.Estatus = linea.Estatus.trimmed().toUpper();
    if (linea.Estatus.isEmpty() || !QStringLiteral("ABDN").contains(linea.Estatus.at(0)))
        linea.Estatus = QStringLiteral("N");
    else
        linea.Estatus = linea.Estatus.left(1);
    return mensaje;
}

TResultadoRevision RevisaLineaProvedor(TListaProvedores& lista, int renglon, bool duplicados,
                                       const TBuscaProvedor& busca)
{
    TResultadoRevision r;
    r.renglon = renglon;
    if (renglon < 0 || renglon >= static_cast<int>(lista.size()))
        return r;
    TLineaProvedor& linea = lista[renglon];
    const QString codigo = linea.CodProvedor.trimmed();
    if (codigo.isEmpty() || codigo == linea.CodPrevio)
        return r;
    const std::optional<QString> nombre = busca(codigo);
    if (!nombre) {
        r.resultado = TRevisionProvedor::NoExiste;
        r.mensaje = "Provedor " + codigo + " no existente";
        linea.CodProvedor = linea.CodPrevio;
        return r;
    }
    if (duplicados) {
        for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
            if (i == renglon || lista[i].CodProvedor.trimmed() != codigo)
                continue;
            r.resultado = TRevisionProvedor::Duplicado;
            if (linea.Nombre.isEmpty()) {
                lista.erase(lista.begin() + renglon);
                r.renglon = i < renglon ? i : i - 1;
            } else {
                linea.CodProvedor = linea.CodPrevio;
                r.renglon = i;
            }
            return r;
        }
    }
    linea.CodProvedor = codigo;
    linea.Nombre = *nombre;
    linea.CodPrevio = codigo;
    r.cambio = true;
    return r;
}

bool CargaProvedoresArticulo(TDMComun& dm, const QString& articulo, TListaProvedores& lista,
                             QStringList& avisos, QString& error)
{
    lista.clear();
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    data::Query q(conexion);
    if (!dm.AbreConsulta(false, false, q,
                         "select * from provedores_costos where cod_articulo_base=" +
                             data::Quote(articulo) + " order by cod_articulo_base,cod_provedor",
                         error))
        return false;
    data::Query nombres(conexion);
    const TBuscaProvedor busca = [&](const QString& c) -> std::optional<QString> {
        QString e;
        if (!dm.AbreConsulta(false, false, nombres,
                             "select nombre from provedores_maestro where cod_provedor=" +
                                 data::Quote(c),
                             e) ||
            nombres.IsEmpty())
            return std::nullopt;
        return nombres.FieldByName("nombre").AsString().trimmed();
    };
    for (q.First(); !q.Eof(); q.Next()) {
        TLineaProvedor l;
        l.CodProvedor = q.FieldByName("cod_provedor").AsString().trimmed();
        l.UltimoCosto = q.FieldByName("ultimo_costo").AsFloat();
        l.Estatus = q.FieldByName("estatus").AsString().trimmed();
        l.CodArticuloProvedor = q.FieldByName("cod_articulo_provedor").AsString();
        lista.push_back(l);
        const TResultadoRevision r =
            RevisaLineaProvedor(lista, static_cast<int>(lista.size()) - 1, false, busca);
        if (!r.mensaje.isEmpty())
            avisos << r.mensaje;
    }
    return true;
}

bool GuardaProvedoresArticulo(TDMComun& dm, const QString& articulo,
                              const TListaProvedores& lista, QString& error)
{
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    QSet<QString> antes;
    {
        data::Query q(conexion);
        if (!dm.AbreConsulta(false, false, q,
                             "select cod_provedor from provedores_costos where cod_articulo_base=" +
                                 data::Quote(articulo),
                             error))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            antes.insert(q.FieldByName("cod_provedor").AsString().trimmed());
    }
    if (!dm.EjecutaSQL(false, true,
                       "DELETE FROM provedores_costos where cod_articulo_base=" + data::Quote(articulo),
                       error))
        return false;
    QSet<QString> despues;
    for (const TLineaProvedor& l : lista) {
        const QString provedor = l.CodProvedor.trimmed();
        if (provedor.isEmpty())
            continue;
        despues.insert(provedor);
        if (!dm.EjecutaSQL(false, true,
                           "insert INTO provedores_costos values (" + data::QuoteTrimmed(articulo) +
                               "," + data::Quote(provedor) + "," + data::QuoteAsText(l.UltimoCosto) +
                               "," + data::Quote(l.CodArticuloProvedor) + "," +
                               data::QuoteTrimmed(l.Estatus) + ")",
                           error)) {
            if (error.isEmpty())
                error = QStringLiteral("No se guardaron los provedores del artículo");
            return false;
        }
    }
    const QString matriz = SucursalMatrizDe(dm);
    for (const QString& p : despues)
        if (!antes.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("A"), matriz);
    for (const QString& p : antes)
        if (!despues.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("B"), matriz);
    return transaccion.Confirma(error);
}

bool FijaProvedorPrincipal(TDMComun& dm, const QString& articulo, const QString& provedor,
                           const QString& estatus, QString& error)
{
    if (!provedor.isEmpty()) {
        if (estatus == QLatin1String("D")) {
            error = QStringLiteral("Provedor con estatus Descontinuado");
            return false;
        }
        if (estatus == QLatin1String("B")) {
            error = QStringLiteral("Provedor con estatus baja");
            return false;
        }
    }
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    if (!dm.EjecutaSQL(false, true,
                       "update articulos_maestro set cod_provedor=" + data::Quote(provedor) +
                           ", modificado=" + data::Quote("S") +
                           " where cod_articulo=" + data::Quote(articulo),
                       error))
        return false;
    dm.RegistraArticuloModificado(articulo, QStringLiteral("A"));
    return transaccion.Confirma(error);
}

// --- the dialog -----------------------------------------------------------------------------

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/ui/Dialogs.h"

namespace {

enum Columna { kProvedor, kNombre, kCosto, kEstatus };

TBuscaProvedor BuscaEnCatalogo()
{
    return [](const QString& c) -> std::optional<QString> {
        if (!DMComun || !DMComun->LocalizaProvedor(c))
            return std::nullopt;
        return DMComun->DataProvedores->FieldByName("nombre").AsString().trimmed();
    };
}

} // namespace

TfrmVerificaProvedores::TfrmVerificaProvedores(const QString& articulo, const QString& texto,
                                               QWidget* owner)
    : QDialog(owner ? owner : ui::Parent()), articulo_(articulo)
{
    setObjectName("frmVerificaProvedores");
    setWindowTitle(QString::fromUtf8("Provedores de artículo ") + articulo + " " + texto);
    auto* l = new QVBoxLayout(this);
    GridProvedores = new QTableWidget(0, 4, this);
    GridProvedores->setObjectName("GridProvedores");
    GridProvedores->setHorizontalHeaderLabels(
        {QStringLiteral("Provedor"), QStringLiteral("Nombre"), QStringLiteral("Ultimo Costo"),
         QStringLiteral("Estatus")});
    GridProvedores->installEventFilter(this);
    l->addWidget(GridProvedores);
    auto* b = new QHBoxLayout;
    auto* guardar = new QPushButton(QStringLiteral("F10 &Guardar"));
    guardar->setObjectName("BtnGuardar");
    auto* salir = new QPushButton(QStringLiteral("Esc &Salir"));
    salir->setObjectName("BtnSalir");
    b->addWidget(guardar);
    b->addWidget(salir);
    l->addLayout(b);
    connect(guardar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            QDialog::accept();
    });
    connect(salir, &QPushButton::clicked, this, &TfrmVerificaProvedores::reject);
    connect(GridProvedores, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!pintando_)
            LeeRenglon(i->row());
    });
    Carga();
}

void TfrmVerificaProvedores::Carga()
{
    QString error;
    if (DMComun && DMComun->LocalizaArticulo(articulo_, QString(), QString(), error))
        principal_ = DMComun->DataArticulos->FieldByName("cod_provedor").AsString().trimmed();
    QStringList avisos;
    if (!DMComun || !CargaProvedoresArticulo(*DMComun, articulo_, lista_, avisos, error))
        MuestraAviso(false, true, error);
    for (const QString& a : avisos)
        MuestraAviso(false, false, a);
    Pinta();
    cambiado_ = false;
}

void TfrmVerificaProvedores::Pinta()
{
    pintando_ = true;
    GridProvedores->setRowCount(static_cast<int>(lista_.size()));
    for (int r = 0; r < static_cast<int>(lista_.size()); ++r) {
        const TLineaProvedor& x = lista_[r];
        const QStringList textos = {x.CodProvedor, x.Nombre, QString::number(x.UltimoCosto, 'f', 2),
                                    x.Estatus};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == kNombre)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == kProvedor && !principal_.isEmpty() && x.CodProvedor == principal_)
                item->setBackground(Qt::yellow);
            if (c == kEstatus)
                item->setBackground(ColorPorLetra(x.Estatus, GridProvedores->palette().base().color()));
            GridProvedores->setItem(r, c, item);
        }
    }
    pintando_ = false;
}

void TfrmVerificaProvedores::LeeRenglon(int r)
{
    if (r < 0 || r >= static_cast<int>(lista_.size()))
        return;
    TLineaProvedor& x = lista_[r];
    const auto texto = [&](int c) {
        return GridProvedores->item(r, c) ? GridProvedores->item(r, c)->text() : QString();
    };
    x.CodProvedor = texto(kProvedor).trimmed().toUpper();
    x.UltimoCosto = QLocale::c().toDouble(texto(kCosto).remove(','));
    x.Estatus = texto(kEstatus);
    const QString aviso = PostaLineaProvedor(x, x.Nombre.isEmpty(), BuscaEnCatalogo());
    if (!aviso.isEmpty())
        MuestraAviso(false, false, aviso);
    cambiado_ = true;
    Pinta();
}

bool TfrmVerificaProvedores::RevisaActual()
{
    const int r = GridProvedores->currentRow();
    if (r < 0)
        return true;
    const TResultadoRevision res = RevisaLineaProvedor(lista_, r, true, BuscaEnCatalogo());
    if (!res.mensaje.isEmpty())
        MuestraAviso(false, false, res.mensaje);
    cambiado_ = cambiado_ || res.cambio;
    Pinta();
    if (res.renglon >= 0 && res.renglon < GridProvedores->rowCount())
        GridProvedores->setCurrentCell(res.renglon, kProvedor);
    return res.resultado == TRevisionProvedor::Pasa;
}

bool TfrmVerificaProvedores::Guarda()
{
    if (!RevisaActual() || !DMComun)
        return false;
    QString error;
    TCursorEspera espera;
    if (!GuardaProvedoresArticulo(*DMComun, articulo_, lista_, error)) {
        MuestraAviso(false, true, error);
        return false;
    }
    cambiado_ = false;
    if (GridProvedores->rowCount() > 0)
        GridProvedores->setCurrentCell(GridProvedores->rowCount() - 1, kProvedor);
    return true;
}

void TfrmVerificaProvedores::Principal(bool fija)
{
    const int r = GridProvedores->currentRow();
    if (!DMComun || (fija && (r < 0 || lista_[r].CodProvedor.isEmpty())))
        return;
    const QString provedor = fija ? lista_[r].CodProvedor : QString();
    QString error;
    if (!FijaProvedorPrincipal(*DMComun, articulo_, provedor, fija ? lista_[r].Estatus : QString(),
                               error)) {
        MuestraAviso(false, false, error);
        return;
    }
    principal_ = provedor;
    Pinta();
}

void TfrmVerificaProvedores::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F10: Guarda(); return;
    case Qt::Key_F6: Principal(true); return;
    case Qt::Key_F7: Principal(false); return;
    case Qt::Key_F2: {
        const int r = GridProvedores->currentRow();
        if (r < 0)
            return;
        QString codigo = lista_[r].CodProvedor, nombre;
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"),
                          QStringLiteral("provedores_maestro"), codigo, nombre)) {
            GridProvedores->item(r, kProvedor)->setText(codigo);
            RevisaActual();
        }
        return;
    }
    default: QDialog::keyPressEvent(e);
    }
}

bool TfrmVerificaProvedores::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridProvedores && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int r = GridProvedores->currentRow();
        switch (k->key()) {
        case Qt::Key_Insert: return true;
        case Qt::Key_Delete:
            if (k->modifiers() != Qt::NoModifier)
                return true;
            if (lista_.empty())
                lista_.push_back({});
            else if (r >= 0) {
                lista_.erase(lista_.begin() + r);
                cambiado_ = true;
            }
            Pinta();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_F3:
        case Qt::Key_Up:
            if (!RevisaActual())
                return true;
            if (r >= 0 && r < static_cast<int>(lista_.size()) &&
                lista_[GridProvedores->currentRow()].CodProvedor.isEmpty() && k->key() != Qt::Key_Up)
                return true;
            if (k->key() != Qt::Key_Up && GridProvedores->currentRow() == GridProvedores->rowCount() - 1) {
                lista_.push_back({});
                Pinta();
                GridProvedores->setCurrentCell(GridProvedores->rowCount() - 1, kProvedor);
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmVerificaProvedores::reject()
{
    if (cambiado_ &&
        PreguntaSN(0, QStringLiteral("Desea guardar los cambios realizados antes de salir ?")))
        Guarda();
    QDialog::reject();
}
