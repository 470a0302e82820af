#include "exchange/CvnExcepciones.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

bool Busca(const QString& tabla, const QString& titulo, QString& valor, const QString& filtro = {})
{
    QString descripcion;
    return BuscaCatalogo(0, filtro, QString(), titulo, tabla, valor, descripcion);
}

} // namespace

TfrmExcepcionesImportaExporta::TfrmExcepcionesImportaExporta(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExcepcionesImportaExporta"));
    setWindowTitle(QStringLiteral("Excepciones para importar y exportar artículos"));
    resize(850, 456);
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    StBarCat = new QLabel(this);
    StBarCat->setObjectName(QStringLiteral("StBarCat"));
    layout->addWidget(StBarCat);

    auto pagina = [this](const char* nombre, const QString& titulo, const QString& grupo, TRejillaDetalle*& rejilla,
                         const char* nombreRejilla) {
        auto* tab = new QWidget(PageControl1);
        tab->setObjectName(QLatin1String(nombre));
        auto* l = new QVBoxLayout(tab);
        auto* caja = new QGroupBox(grupo, tab);
        auto* lc = new QVBoxLayout(caja);
        rejilla = new TRejillaDetalle(caja);
        rejilla->setObjectName(QLatin1String(nombreRejilla));
        rejilla->installEventFilter(this);
        lc->addWidget(rejilla);
        l->addWidget(caja);
        PageControl1->addTab(tab, titulo);
    };
    pagina("TabCategorias", QStringLiteral("Categorias"), QStringLiteral("Categorias de artículos que no se desea procesar"),
           dbgExcepciones, "dbgExcepciones");
    pagina("TabUsuarios", QStringLiteral("Usuarios"), QStringLiteral("Usuarios que se desean exportar"), dbgUsuarios,
           "dbgUsuarios");

    data::Connection* con = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    QryExcepciones = std::make_unique<data::Query>(con);
    QryExcepciones->SetName(QStringLiteral("QryExcepciones"));
    QryExcepciones->AddField(QStringLiteral("NombreSucursal"), data::FieldType::String, 30, data::FieldKind::Calculated);
    QryExcepciones->AddField(QStringLiteral("NombreCategoria"), data::FieldType::String, 30, data::FieldKind::Calculated);
    QryExcepciones->OnCalcFields = [](data::DataSet& d) {
        const QString sucursal = Texto(d, "sucursal");
        QString nombre = QStringLiteral("Todas");
        if (!sucursal.isEmpty() && DMComun) {
            data::Query q(DMComun->ADOConnectionCorvanta.get());
            QString error;
            if (DMComun->AbreConsulta(false, false, q, QStringLiteral("select nombre from sucursales where id_sucursal=") + data::Quote(sucursal), error)
                && !q.IsEmpty())
                nombre = q.FieldByName(QStringLiteral("nombre")).AsString().trimmed();
        }
        d.FieldByName(QStringLiteral("NombreSucursal")).SetAsString(nombre);
        QString categoria;
        if (DMComun && !Texto(d, "cod_categoria").isEmpty()) {
            data::Query q(DMComun->ADOConnectionCorvanta.get());
            QString error;
            if (DMComun->AbreConsulta(false, false, q,
                                      QStringLiteral("select descripcion from categorias_maestro where cod_definicion=")
                                          + data::Quote(Texto(d, "id_categoria")) + QStringLiteral(" and cod_categoria=")
                                          + data::Quote(Texto(d, "cod_categoria")),
                                      error)
                && !q.IsEmpty())
                categoria = q.FieldByName(QStringLiteral("descripcion")).AsString().trimmed();
        }
        d.FieldByName(QStringLiteral("NombreCategoria")).SetAsString(categoria);
    };
    dbgExcepciones->ValoresNuevos = [](data::DataSet& d) {
        for (const char* c : {"cod_provedor", "sucursal", "id_categoria", "cod_categoria"})
            d.FieldByName(QLatin1String(c)).SetAsString(QString());
    };
    dbgExcepciones->Valida = [this](data::DataSet& d, QString& m, int& c) { return ValidaExcepcion(d, m, c); };
    dbgExcepciones->PuedeAgregar = [](data::DataSet& d) {
        return !Texto(d, "id_categoria").isEmpty() && !Texto(d, "cod_categoria").isEmpty();
    };

    qryUsuarios = std::make_unique<data::Query>(con);
    qryUsuarios->SetName(QStringLiteral("qryUsuarios"));
    qryUsuarios->AddField(QStringLiteral("NombreUsuario"), data::FieldType::String, 30, data::FieldKind::Calculated);
    qryUsuarios->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        if (DMCorvanta && !Texto(d, "codigo1").isEmpty())
            DMCorvanta->NombreUsuario(Texto(d, "codigo1"), nombre);
        d.FieldByName(QStringLiteral("NombreUsuario")).SetAsString(nombre.trimmed());
    };
    dbgUsuarios->ValoresNuevos = [](data::DataSet& d) {
        d.FieldByName(QStringLiteral("id_tabla")).SetAsString(QStringLiteral("usua"));
        d.FieldByName(QStringLiteral("sucursal")).SetAsString(gSucursal);
        d.FieldByName(QStringLiteral("codigo1")).SetAsString(QString());
        d.FieldByName(QStringLiteral("codigo2")).SetAsString(QString());
        d.FieldByName(QStringLiteral("accion_cm")).SetAsString(QStringLiteral("A"));
    };
    dbgUsuarios->Valida = [this](data::DataSet& d, QString& m, int& c) { return ValidaUsuario(d, m, c); };
    // Esc drops the row being typed and closes the window, from a cell too
    dbgExcepciones->EscCierraVentana = true;
    dbgUsuarios->EscCierraVentana = true;
    dbgUsuarios->PuedeAgregar = [](data::DataSet& d) {
        return !d.IsEmpty() && !Texto(d, "codigo1").isEmpty() && !Texto(d, "accion_cm").isEmpty();
    };
}

TfrmExcepcionesImportaExporta::~TfrmExcepcionesImportaExporta() = default;

bool TfrmExcepcionesImportaExporta::AbreConsultas()
{
    PageControl1->setCurrentIndex(0);
    if (!DMComun)
        return false;
    QString error;
    if (!DMComun->AbreConsulta(true, true, *QryExcepciones,
                               QStringLiteral("SELECT * FROM importacion_excepciones  WHERE cod_provedor= ") + data::Quote(QString())
                                   + QStringLiteral(" ORDER BY sucursal,id_categoria,cod_categoria"),
                               error)
        || !DMComun->AbreConsulta(true, true, *qryUsuarios,
                                  QStringLiteral("SELECT * FROM concentrador_modificados WHERE id_tabla=") + data::Quote("usua"),
                                  error))
        return false;
    dbgExcepciones->Asigna(QryExcepciones.get(),
                           {{"sucursal", QStringLiteral("Sucursal"), 9, true, false,
                             [](QString& v) { return Busca(QStringLiteral("sucursales"), QStringLiteral("Sucursales"), v); }},
                            {"NombreSucursal", QStringLiteral("Nombre Sucursal"), 30, false, true, {}},
                            {"id_categoria", QStringLiteral("Id.Categoria"), 12, true, false,
                             [](QString& v) {
                                 return Busca(QStringLiteral("categorias_definicion"), QStringLiteral("Definición de Categorias"), v);
                             }},
                            {"cod_categoria", QStringLiteral("Cod.Categoria"), 14, true, false,
                             [this](QString& v) {
                                 QString descripcion;
                                 const QString definicion = Texto(*QryExcepciones, "id_categoria");
                                 if (DMCorvanta)
                                     DMCorvanta->DescripcionDefinicion(definicion, descripcion);
                                 if (descripcion.trimmed().isEmpty()) {
                                     MuestraAviso(false, false, QStringLiteral("Id. Categoria indefinido"));
                                     dbgExcepciones->IrAColumna(2);
                                     return false;
                                 }
                                 return Busca(QStringLiteral("categorias_maestro"), descripcion.trimmed(), v, definicion);
                             }},
                            {"NombreCategoria", QStringLiteral("Nombre Categoria"), 30, false, true, {}}});
    // F2 on any column chooses the row's user, into "Clave"
    const auto usuario = [this](QString&) {
        QString clave = Texto(*qryUsuarios, "codigo1");
        if (!Busca(QStringLiteral("fun_usuarios"), QStringLiteral("Usuarios"), clave))
            return false;
        if (qryUsuarios->IsEmpty() ? !qryUsuarios->Append()
                                   : qryUsuarios->State() == data::DataSetState::Browse && !qryUsuarios->Edit())
            return false;
        qryUsuarios->FieldByName(QStringLiteral("codigo1")).SetAsString(files::UpperInCodePage(clave.trimmed()));
        dbgUsuarios->IrAColumna(dbgUsuarios->ColumnaActual());
        // the cell of the column F2 was pressed on keeps its own value
        return false;
    };
    dbgUsuarios->Asigna(qryUsuarios.get(),
                        {{"codigo1", QStringLiteral("Clave"), 12, true, false,
                          [](QString& v) { return Busca(QStringLiteral("fun_usuarios"), QStringLiteral("Usuarios"), v); }},
                         {"sucursal", QStringLiteral("Sucursal"), 9, true, false, usuario},
                         {"NombreUsuario", QStringLiteral("Nombre"), 30, false, true, usuario},
                         {"accion_cm", QStringLiteral("Acción"), 8, true, false, usuario}});
    // an empty list starts with a new row, ready to be typed into
    for (TRejillaDetalle* r : {dbgExcepciones, dbgUsuarios})
        if (r->Datos()->IsEmpty())
            r->Agrega();
    return true;
}

bool TfrmExcepcionesImportaExporta::ValidaExcepcion(data::DataSet& d, QString& mensaje, int& columna)
{
    const QString sucursal = Texto(d, "sucursal"), definicion = Texto(d, "id_categoria"),
                  categoria = Texto(d, "cod_categoria");
    // a row without a definition, or without a category, is not kept
    if (definicion.isEmpty() || categoria.isEmpty()) {
        mensaje.clear();
        columna = definicion.isEmpty() ? 2 : 3;
        return false;
    }
    if (!sucursal.isEmpty() && !DMCorvanta->ExisteSucursal(sucursal)) {
        mensaje = QStringLiteral("No existe sucursal ") + sucursal;
        columna = 0;
    }
    if (!DMCorvanta->ExisteDefinicionCategoria(definicion)) {
        mensaje = QStringLiteral("No existe identitificador de categoria ") + definicion;
        columna = 2;
    }
    if (mensaje.isEmpty() && !DMCorvanta->ExisteCategoria(definicion, categoria)) {
        mensaje = QStringLiteral("No existe categoria ") + categoria;
        columna = 3;
    }
    // the row itself (an edit that changed nothing is never posted) is no
    // repeat of itself
    if (mensaje.isEmpty() && DMCorvanta->ExisteExcepcionImportacion(QString(), sucursal, definicion, categoria)) {
        mensaje = QStringLiteral("Excepción de Sucursal ") + sucursal + QStringLiteral(" Id.Cat. ") + definicion
                  + QStringLiteral(" Cod.Cat. ") + categoria + QStringLiteral(" ya registrada");
        columna = 3;
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        mensaje.clear();
        return false;
    }
    return true;
}

bool TfrmExcepcionesImportaExporta::ValidaUsuario(data::DataSet& d, QString& mensaje, int& columna)
{
    d.FieldByName(QStringLiteral("codigo1")).SetAsString(files::UpperInCodePage(Texto(d, "codigo1")));
    d.FieldByName(QStringLiteral("accion_cm")).SetAsString(files::UpperInCodePage(Texto(d, "accion_cm")));
    const QString usuario = Texto(d, "codigo1"), accion = Texto(d, "accion_cm");
    if (!DMCorvanta->ExisteUsuario(usuario)) {
        mensaje = QStringLiteral("No existe usuario ") + usuario;
        columna = 0;
    }
    if (accion != QLatin1String("A") && accion != QLatin1String("B")) {
        mensaje = QStringLiteral("La acción debe ser una letra A (alta) o B (baja)");
        columna = 3;
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        mensaje.clear();
        return false;
    }
    return true;
}

bool TfrmExcepcionesImportaExporta::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgExcepciones || watched == dbgUsuarios) {
        auto* rejilla = static_cast<TRejillaDetalle*>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            StBarCat->setText(QStringLiteral("F2 Consulta"));
            gEnterSiguienteControl = false;
            break;
        case QEvent::FocusOut:
            StBarCat->clear();
            gEnterSiguienteControl = true;
            break;
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_F4) {
                if (rejilla->Datos() && !rejilla->Datos()->IsEmpty())
                    rejilla->Borra();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MuestraExcepciones()
{
    const bool permitido = TieneDerecho(gUsuario, 269);
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    if (!permitido)
        return;
    TfrmExcepcionesImportaExporta forma;
    if (!forma.AbreConsultas())
        return;
    forma.PageControl1->setCurrentIndex(0);
    ui::RunModal(forma);
}
