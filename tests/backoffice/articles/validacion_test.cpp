// The article form's checks as functions: the header before a save and each
// satellite grid row before a post, case by case with their look-ups
// answered by the table.
#include <gtest/gtest.h>

#include "backoffice/articles/CvnValidaArticulo.h"
#include "core/util/CvnTiposBaseDatos.h"

namespace {

// Canned answers for the header checks: barcode 7501 belongs to article 1001 and alternate code
// ALT1 to 1002. The two owner look-ups return the owner's code, or an empty string when nobody
// else holds the value. Asking on behalf of the owner also gives empty, so an article can be saved
// again with its own barcode.
ConsultasArticulo ConsultasPrueba()
{
    ConsultasArticulo c;
    c.articuloConBarras = [](const QString& articulo, const QString& barras) {
        return barras == "7501" && articulo != "1001" ? QStringLiteral("1001") : QString();
    };
    c.articuloConAlterno = [](const QString& articulo, const QString& alterno) {
        return alterno == "ALT1" && articulo != "1002" ? QStringLiteral("1002") : QString();
    };
    c.existeFormaPago = [](const QString& p) { return p == "EFE"; };
    c.existeArticulo = [](const QString& a) { return a == "1001"; };
    c.existePromocion = [](const QString& p) { return p == "AS01"; };
    // Only 1001 has a description. The case that types 1001 as alternate code of X1 expects LECHE
    // in its message, so the text has to come from this look-up.
    c.descripcionArticulo = [](const QString& a) { return a == "1001" ? QStringLiteral("LECHE") : QString(); };
    return c;
}

// A new article that passes the checks PrimeraFalla runs, so the failure in a case comes from the
// fields that case changes. Its code is X1, not 1001 or 1002, otherwise the barcode and alternate
// code cases would find the article itself as owner and pass.
DatosArticulo Valido()
{
    DatosArticulo a;
    a.alta = true;
    a.codigo = "X1";
    a.separador = "/";
    a.descripcionCorta = "CORTA";
    a.descripcionLarga = "LARGA";
    a.indiceDepartamento = 1;
    a.iva = "A   (16%)";
    return a;
}

// The form's own checks of the header in the order it runs them (the
// required fields and the code already registered are the catalogue
// base's, seen through the window in articulos_test): the first failing.
FallaArticulo PrimeraFalla(const DatosArticulo& a)
{
    // Order decides the result, because the first failure returns and hides later ones. The fixed
    // promotion case therefore sets promocion to AS01, which exists, so that
    // RevisaPromocionArticulo lets it through and ZZ is what gets reported.
    for (const RevisionArticulo r : {RevisaSeparadorArticulo, RevisaDepartamentoArticulo, RevisaIvaArticulo,
                                     RevisaDiasEntregaArticulo, RevisaBarrasArticulo, RevisaAlternoArticulo,
                                     RevisaMonedaArticulo, RevisaPromocionArticulo, RevisaPromocionFijaArticulo})
        if (FallaArticulo f = r(a, ConsultasPrueba()); f.Falla())
            return f;
    // A default FallaArticulo means no failure. The passing cases expect it as an empty message,
    // CampoArticulo::Ninguno and no field to clear.
    return {};
}

// Runs a table of small changes to a valid article and compares the first failure's message, field
// and clear flag. Cases that expect an empty message mark the edges where a check must stay quiet.
TEST(RevisionesArticulo, CadaMensajeConSuCampo)
{
    struct Caso {
        const char* nombre;
        // Left empty for the unchanged article, so it has to be tested before the call: calling an
        // empty std::function throws.
        std::function<void(DatosArticulo&)> cambia;
        const char* mensaje;
        CampoArticulo campo;
        // Expected vaciaCampo. It is true for the delivery days, barcode, alternate code, currency
        // and promotion failures, and false for those on the article code and the department.
        bool vacia;
    };
    // The path case switches the separator to "-", because with "/" the separator check would
    // answer first with its own message. A blank separator does not forbid "X 1", and "X..1"
    // passes once alta is false. Delivery days accept 300 and refuse 301. An alternate code is
    // compared with other articles' alternates (ALT1), barcodes (7501) and codes (1001), while the
    // article's own code is accepted.
    const Caso casos[] = {
        {"valido", {}, "", CampoArticulo::Ninguno, false},
        {"separador", [](DatosArticulo& a) { a.codigo = "X/1"; }, "Codigo de artículo no permite usar el caracter /",
         CampoArticulo::Codigo, false},
        {"separador en blanco", [](DatosArticulo& a) { a.codigo = "X 1"; a.separador = " "; }, "",
         CampoArticulo::Ninguno, false},
        {"sale de la carpeta", [](DatosArticulo& a) { a.codigo = "../../otro/x1"; a.separador = "-"; },
         "Código de artículo no permite usar \"/\", \"\\\" ni \"..\"", CampoArticulo::Codigo, false},
        {"diagonal invertida", [](DatosArticulo& a) { a.codigo = "X\\1"; },
         "Código de artículo no permite usar \"/\", \"\\\" ni \"..\"", CampoArticulo::Codigo, false},
        {"ya guardado con puntos", [](DatosArticulo& a) { a.codigo = "X..1"; a.alta = false; }, "",
         CampoArticulo::Ninguno, false},
        {"sin departamento", [](DatosArticulo& a) { a.indiceDepartamento = 0; }, "Debe seleccionar el Departamento.",
         CampoArticulo::Departamento, false},
        {"departamento sin iva", [](DatosArticulo& a) { a.iva = " "; },
         "El departamento seleccionado no tiene relacionado un código de IVA.", CampoArticulo::Departamento, false},
        {"300 dias", [](DatosArticulo& a) { a.diasEntrega = 300; }, "", CampoArticulo::Ninguno, false},
        {"301 dias", [](DatosArticulo& a) { a.diasEntrega = 301; }, "Los días de entrega seleccionados no son válidos.",
         CampoArticulo::DiasEntrega, true},
        {"barras de otro", [](DatosArticulo& a) { a.codigoBarras = "7501"; },
         "El código de barras: 7501, ya lo tiene registrado el artículo: 1001", CampoArticulo::CodigoBarras, true},
        {"alterno de otro", [](DatosArticulo& a) { a.codigoAlterno = "ALT1"; },
         "El código alterno: ALT1, ya lo tiene registrado el artículo: 1002", CampoArticulo::CodigoAlterno, true},
        {"alterno barras de otro", [](DatosArticulo& a) { a.codigoAlterno = "7501"; },
         "El código de barras: 7501, ya lo tiene registrado el artículo: 1001", CampoArticulo::CodigoAlterno, true},
        {"alterno codigo de otro", [](DatosArticulo& a) { a.codigoAlterno = "1001"; },
         "Código 1001 ya fue utilizado en el artículo LECHE", CampoArticulo::CodigoAlterno, true},
        {"alterno su propio codigo", [](DatosArticulo& a) { a.codigo = "1001"; a.alta = false; a.codigoAlterno = "1001"; },
         "", CampoArticulo::Ninguno, false},
        {"moneda", [](DatosArticulo& a) { a.moneda = "DLS"; },
         "La forma de pago de la moneda, no se encuentra registrada.", CampoArticulo::Moneda, true},
        {"moneda valida", [](DatosArticulo& a) { a.moneda = "EFE"; }, "", CampoArticulo::Ninguno, false},
        {"cambio del mismo", [](DatosArticulo& a) { a.codigo = "1001"; a.alta = false; a.codigoBarras = "7501"; }, "",
         CampoArticulo::Ninguno, false},
        {"promocion", [](DatosArticulo& a) { a.promocion = "NOPE"; }, "Promoción: NOPE no existente",
         CampoArticulo::Promocion, true},
        {"promocion fija", [](DatosArticulo& a) { a.promocion = "AS01"; a.promocionFija = "ZZ"; },
         "Promoción Fija: ZZ no existente", CampoArticulo::PromocionFija, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Built afresh for each case, so a change made by one row of the table cannot leak into
        // the next.
        DatosArticulo a = Valido();
        if (c.cambia)
            c.cambia(a);
        const FallaArticulo f = PrimeraFalla(a);
        // The expected texts carry accents, so they are decoded as UTF-8 before the comparison.
        EXPECT_EQ(f.mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(f.campo, c.campo);
        EXPECT_EQ(f.vaciaCampo, c.vacia);
    }
    // This second check of the delivery days shares the limit of 300 but returns only a text,
    // empty when the value is good. Its wording has a comma after "seleccionados" that the header
    // check's message lacks, so the two strings are not interchangeable here.
    EXPECT_EQ(ValidaDiasEntregaAlSalir(301), QString::fromUtf8("Los días de entrega seleccionados, no son válidos."));
    EXPECT_TRUE(ValidaDiasEntregaAlSalir(300).isEmpty());
}

// Checks a kit's component row before it is posted. Besides ok and the message, the result carries
// an action: Cancela for a bad value, Borra for a component the kit already has, Ninguna when the
// row may go on.
TEST(ValidaRenglones, Componente)
{
    ConsultasComponente c;
    // ROPA exists only together with attribute CH. The "ROPA/CH" case can pass only if the typed
    // key is split before this look-up is made.
    c.existeArticulo = [](const QString& cod, const QString& a1, const QString&) {
        return cod == "1001" || cod == "1002" || (cod == "ROPA" && a1 == "CH");
    };
    // KIT already holds 1002. That refuses the row only when inserting: the first case has the
    // same component with insertando false and passes, since an edited row would find itself.
    c.existeComponente = [](const QString& kit, const QString& comp, const QString&, const QString&) {
        return kit == "KIT" && comp == "1002";
    };
    // 1001 is the weighed article, so 0.5 of it is accepted while 0.5 of 1002 is refused.
    c.usaBascula = [](const QString& a) { return a == "1001"; };
    struct Caso {
        const char* nombre;
        const char* componente;
        double cantidad;
        bool insertando;
        bool ok;
        const char* mensaje;
        AccionRenglon accion;
    };
    // An empty component on insert is cancelled with no message, so ok is false while the text is
    // empty: callers cannot take an empty message as success. The 0.5 case for 1002 uses
    // insertando false, because on insert 1002 would also count as a repeated component.
    const Caso casos[] = {
        {"valido", "1002", 2, false, true, "", AccionRenglon::Ninguna},
        {"vacio al insertar", "", 1, true, false, "", AccionRenglon::Cancela},
        {"el mismo", "KIT", 1, false, false, "El artículo base, no puede ser igual al componente.", AccionRenglon::Cancela},
        {"no existe", "NADA", 1, false, false, "Articulo: NADA no existente", AccionRenglon::Cancela},
        {"repetido", "1002", 1, true, false, "El Artículo: KIT, ya tiene registrado el componente: 1002",
         AccionRenglon::Borra},
        {"cantidad cero", "1001", 0, false, false, "La cantidad del componente debe ser mayor a cero.",
         AccionRenglon::Cancela},
        {"cantidad negativa", "1001", -1, false, false, "La cantidad del componente debe ser mayor a cero.",
         AccionRenglon::Cancela},
        {"fraccion por pieza", "1002", 0.5, false, false,
         "Articulo 1002 no esta programado para aceptar cantidades fraccionarias", AccionRenglon::Cancela},
        {"fraccion pesada", "1001", 0.5, true, true, "", AccionRenglon::Ninguna},
        {"con atributos", "ROPA/CH", 1, true, true, "", AccionRenglon::Ninguna},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // A named, modifiable row is needed because ValidaComponente writes back into it: with
        // separator "/", "ROPA/CH" leaves componente as ROPA and atributo1 as CH, which is checked
        // below.
        RenglonComponente r{"KIT", "/", k.componente, "", "", k.cantidad, k.insertando};
        const ResultadoRenglon res = ValidaComponente(r, c);
        EXPECT_EQ(res.ok, k.ok);
        EXPECT_EQ(res.mensaje, QString::fromUtf8(k.mensaje));
        EXPECT_EQ(res.accion, k.accion);
        if (QString(k.componente) == "ROPA/CH") {
            EXPECT_EQ(r.componente, "ROPA");
            EXPECT_EQ(r.atributo1, "CH");
        }
    }
}

// Covers the step that turns what was typed, an article code or a barcode, into component,
// attributes, description and price. The initialiser holds the kit, the typed code, the component
// the row had before, whether the button was used, the quantity and the current price.
TEST(ValidaRenglones, ComponenteCapturado)
{
    ConsultasCapturado c;
    // Resolves a typed code to a full article key plus its data. For an unknown code ok is not set
    // and the error text is filled, and that text is expected back unchanged as the row's message.
    c.resuelve = [](const QString& codigo) {
        ArticuloResuelto a;
        if (codigo == "7501000") {   // a barcode of an article with attributes
            a.ok = true;
            a.llave = "ROPA/CH/AZ";
            a.descripcionLarga = "PLAYERA";
            a.precioVenta = 99;
        } else if (codigo == "1001") {
            a.ok = true;
            a.llave = "1001";
            a.descripcionLarga = "COCA COLA LATA";
            a.precioVenta = 6.5;
            a.usaBascula = true;
        } else if (codigo == "1002") {
            a.ok = true;
            a.llave = "1002";
            a.precioVenta = 32;
        } else {
            a.error = "Articulo no existente";
        }
        return a;
    };
    // Splits a key into code and two attributes. QStringList::value gives an empty string past the
    // end, so "1001" yields a code with both attributes empty instead of an out-of-range access.
    c.separa = [](const QString& llave, QString& cod, QString& a1, QString& a2) {
        const QStringList p = llave.split('/');
        cod = p.value(0);
        a1 = p.value(1);
        a2 = p.value(2);
    };
    {
        // the kit itself: the row goes
        const auto r = ValidaComponenteCapturado({"KIT", "kit", "", false, 1, 0}, c);
        // "kit" matches "KIT" despite the case. The look-up above does not know "kit", so this
        // message also shows that the comparison with the kit wins over the "Articulo no
        // existente" answer.
        EXPECT_EQ(r.resultado.mensaje, "El componente no puede ser el mismo articulo");
        EXPECT_EQ(r.resultado.accion, AccionRenglon::Borra);
    }
    {
        const auto r = ValidaComponenteCapturado({"KIT", "7501000", "", false, 1, 0}, c);
        // ASSERT ends the test here on failure, since the fields below mean nothing for a refused
        // row. Barcode 7501000 resolves to ROPA/CH/AZ, which must come back as three separate
        // parts.
        ASSERT_TRUE(r.resultado.ok);
        EXPECT_EQ(r.componente, "ROPA");
        EXPECT_EQ(r.atributo1, "CH");
        EXPECT_EQ(r.atributo2, "AZ");
        EXPECT_EQ(r.descripcion, "PLAYERA");
        EXPECT_EQ(r.precio, 99);
    }
    {
        // 0.5 of a unit article refused, of a weighed one kept
        const auto pieza = ValidaComponenteCapturado({"KIT", "1002", "", false, 0.5, 0}, c);
        // Here a refused fraction deletes the row, whereas ValidaComponente only cancels it and
        // words the message differently.
        EXPECT_EQ(pieza.resultado.mensaje, "Este articulo no esta programado para aceptar cantidades fraccionarias");
        EXPECT_EQ(pieza.resultado.accion, AccionRenglon::Borra);
        EXPECT_TRUE(ValidaComponenteCapturado({"KIT", "1001", "", false, 0.5, 0}, c).resultado.ok);
    }
    {
        // unchanged component: price kept, nothing done; from the button the price comes again
        const auto igual = ValidaComponenteCapturado({"KIT", "1002", "1002", false, 1, 20}, c);
        // The row holds 1002 at price 20 while the look-up offers 32. With the same code and no
        // button, cambia stays false, which tells the caller to leave the row as it is.
        EXPECT_TRUE(igual.resultado.ok);
        EXPECT_FALSE(igual.cambia);
        const auto boton = ValidaComponenteCapturado({"KIT", "1002", "1002", true, 1, 20}, c);
        // Same code and same old price, but the button flag is set, so the looked-up 32 replaces
        // the 20.
        EXPECT_EQ(boton.precio, 32);
        const auto nada = ValidaComponenteCapturado({"KIT", "ZZZ", "", false, 1, 0}, c);
        EXPECT_EQ(nada.resultado.mensaje, "Articulo no existente");
        EXPECT_EQ(nada.resultado.accion, AccionRenglon::Borra);
    }
}

// A component is the kit itself only when the database takes the two codes
// as one row: on MySQL "ÿ1" and "Ÿ1" are two articles (on SQL Server one),
// "ß1" is never "SS1", and a blank after a code changes nothing. A change
// of case alone is no new component.
TEST(ValidaRenglones, ElComponenteSeComparaComoLaBase)
{
    // The database type is a global that other tests in the same program may read, so it is saved
    // here and put back at the end. EXPECT failures do not leave the function, but an ASSERT added
    // below would skip the restore.
    const quint8 antes = gTipoBaseDatos;
    ConsultasComponente c;
    // Every article exists here, and the look-up below resolves a code to itself, so neither can
    // refuse a pair as unknown and the comparison of codes decides the outcome.
    c.existeArticulo = [](const QString&, const QString&, const QString&) { return true; };
    ConsultasCapturado capturado;
    capturado.resuelve = [](const QString& codigo) {
        ArticuloResuelto a;
        a.ok = true;
        a.llave = codigo;
        a.precioVenta = 5;
        return a;
    };
    // Pairs of codes with the expected answer for each database. The plain "ss1" and "SS1" pair is
    // the control for the "ß1" row: it shows that those letters do match, and that only ß keeps
    // the other pair apart.
    const struct {
        const char* kit;
        const char* componente;
        bool mismoMySql, mismoSqlServer;
    } casos[] = {
        {"ÿ1", "Ÿ1", false, true},
        {"š1", "Š1", false, true},
        {"ß1", "SS1", false, false},
        {"ss1", "SS1", true, true},
        {"é1", "É1", true, true},
        {"A1", "a1 ", true, true},
    };
    // Type 1 is MySQL and 0 is SQL Server. Both passes run in one process with different answers
    // for ÿ and š, so the comparison has to follow the current value of the global instead of one
    // remembered from the first pass.
    for (const quint8 tipo : {quint8(1), quint8(0)})
        for (const auto& k : casos) {
            gTipoBaseDatos = tipo;
            const bool mismo = tipo == 1 ? k.mismoMySql : k.mismoSqlServer;
            SCOPED_TRACE(std::string(tipo == 1 ? "MySQL " : "SQL Server ") + k.kit + " / " + k.componente);
            RenglonComponente r{QString::fromUtf8(k.kit), "/", QString::fromUtf8(k.componente), "", "", 1, true};
            // ValidaComponente and ValidaComponenteCapturado must agree on what counts as the same
            // code, though each has its own message; an empty text is expected when the codes
            // differ.
            EXPECT_EQ(ValidaComponente(r, c).mensaje,
                      mismo ? QString::fromUtf8("El artículo base, no puede ser igual al componente.") : QString());
            const auto s = ValidaComponenteCapturado(
                {QString::fromUtf8(k.kit), QString::fromUtf8(k.componente), "", false, 1, 0}, capturado);
            EXPECT_EQ(s.resultado.mensaje, mismo ? QStringLiteral("El componente no puede ser el mismo articulo") : QString());
            // the component typed again in another case is the one the row holds
            const auto otraVez = ValidaComponenteCapturado(
                {"KIT", QString::fromUtf8(k.componente), QString::fromUtf8(k.kit), false, 1, 7}, capturado);
            // The pair changes roles: the first code is now what the row held before and the
            // second what was typed, under an unrelated kit. Typing "a1 " over "A1" is no change,
            // while "Ÿ1" over "ÿ1" is a change on MySQL but not on SQL Server.
            EXPECT_EQ(otraVez.cambia, !mismo);
        }
    gTipoBaseDatos = antes;
}

// Three row checks with one pattern: an empty key on insert is cancelled, a bad value is cancelled
// with a message, and a key the article already has is deleted when inserted.
TEST(ValidaRenglones, ProveedorSerieYSustancia)
{
    ConsultasProveedor p;
    p.existeProveedor = [](const QString& c) { return c == "P1" || c == "P2"; };
    // Only supplier P2 is already linked to X1. P2 is refused when inserted and accepted when its
    // existing row is edited, as the last two cases show.
    p.existeProveedorArticulo = [](const QString& c, const QString& a) { return c == "P2" && a == "X1"; };
    struct CasoP { const char* prov; const char* estatus; bool inserta; const char* mensaje; AccionRenglon accion; };
    const CasoP proveedores[] = {
        {"P1", "N", true, "", AccionRenglon::Ninguna},
        {"", "N", true, "", AccionRenglon::Cancela},
        {"P9", "N", false, "Provedor: P9 no existente", AccionRenglon::Cancela},
        {"P1", "X", false, "El Estatus solamente acepta los valores: Normal Agotado Descontiuado Baja",
         AccionRenglon::Cancela},
        {"P2", "A", true, "Artículo: X1, ya tiene registrado al provedor: P2", AccionRenglon::Borra},
        {"P2", "A", false, "", AccionRenglon::Ninguna},
    };
    for (const CasoP& c : proveedores) {
        SCOPED_TRACE(std::string(c.prov) + c.estatus);
        const auto r = ValidaProveedor({"X1", c.prov, c.estatus, c.inserta}, p);
        EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r.accion, c.accion);
    }
    // The status is reduced to its first letter in upper case. An unknown "x" still becomes "X"
    // here; refusing it is left to ValidaProveedor, as the P1 case with status X shows.
    EXPECT_EQ(EstatusProveedor("Descontinuado"), "D");
    EXPECT_EQ(EstatusProveedor("agotado"), "A");
    EXPECT_EQ(EstatusProveedor("x"), "X");

    const auto existe = [](const QString& a, const QString& s) { return a == "X1" && s == "S1"; };
    struct CasoS { const char* numero; const char* disponible; bool inserta; const char* mensaje; AccionRenglon accion; };
    // An empty number on insert is cancelled silently, while a number of two blanks on an existing
    // row gets a message. S1 is already registered for X1, so inserting it again deletes the row.
    const CasoS series[] = {
        {"S2", "S", true, "", AccionRenglon::Ninguna},
        {"", "S", true, "", AccionRenglon::Cancela},
        {"  ", "S", false, "Debe registrar el número de serie.", AccionRenglon::Cancela},
        {"S2", "X", false, "El campo Disponible solamente acepta los valores: Si o No.", AccionRenglon::Cancela},
        {"S1", "N", true, "Número de serie: S1, ya registrado para artículo: X1", AccionRenglon::Borra},
    };
    for (const CasoS& c : series) {
        SCOPED_TRACE(c.numero);
        const auto r = ValidaSerie({"X1", c.numero, c.disponible, c.inserta}, existe);
        EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje));
        EXPECT_EQ(r.accion, c.accion);
    }

    ConsultasSustancia s;
    s.existeSustancia = [](const QString& c) { return c == "PARA"; };
    s.existeSustanciaArticulo = [](const QString& c, const QString& a) { return c == "PARA" && a == "X1"; };
    EXPECT_EQ(ValidaSustancia({"X1", "", true}, s).accion, AccionRenglon::Cancela);
    EXPECT_EQ(ValidaSustancia({"X1", "IBU", false}, s).mensaje, "Sustancia Activa: IBU no existente");
    // The substance exists but X1 already has it, so the new row goes. The same code on X2 passes
    // below, because the duplicate look-up takes the substance and the article together.
    const auto repetida = ValidaSustancia({"X1", "PARA", true}, s);
    EXPECT_EQ(repetida.mensaje, QString::fromUtf8("Artículo: X1, ya tiene registrado la sustancia activa: PARA"));
    EXPECT_EQ(repetida.accion, AccionRenglon::Borra);
    EXPECT_TRUE(ValidaSustancia({"X2", "PARA", true}, s).ok);
}

// Checks a variable price row: attributes, branch, customer, customer group, promotion, quantity
// limits and duplicates. The failures with a message also name the column they belong to.
TEST(ValidaRenglones, PrecioVariable)
{
    ConsultasPrecioVariable c;
    // The only known combination is X1 with attribute CH at branch 001, so size GD is refused even
    // when the article uses the first attribute.
    c.existeArticuloSucursal = [](const QString& a, const QString& a1, const QString&, const QString& s) {
        return a == "X1" && a1 == "CH" && s == "001";
    };
    c.existeSucursal = [](const QString& s) { return s == "001" || s == "002"; };
    // A customer is found by number and branch together: 5 exists only at 001. The centralised
    // case at the end depends on this.
    c.existeCliente = [](int n, const QString& s) { return n == 5 && s == "001"; };
    c.existeGrupo = [](int g) { return g == 1; };
    c.existePromocion = [](const QString& p) { return p == "AS01"; };
    // Receives the whole row, but here a minimum quantity of 3 alone marks it as already
    // registered. The table uses that value twice, to show that a duplicate is refused on insert
    // and let through on a change.
    c.existePrecio = [](const RenglonPrecioVariable& r) { return r.cantidadMinima == 3; };
    struct Caso {
        const char* nombre;
        std::function<void(RenglonPrecioVariable&)> cambia;
        const char* mensaje;
        const char* columna;
        AccionRenglon accion;
    };
    // Limits of 0 and 0 cancel the row with no message and no column. CH is refused while
    // usaAtributo1 is off, even though the look-up knows it. The first attribute's message uses
    // the row's own title, TALLA; no title is set for the second, and its message says Atributo2.
    const Caso casos[] = {
        {"limites 0 y 10", {}, "", "", AccionRenglon::Ninguna},
        {"limites 0 y 0", [](RenglonPrecioVariable& r) { r.cantidadMaxima = 0; }, "", "", AccionRenglon::Cancela},
        {"atributo sin eje", [](RenglonPrecioVariable& r) { r.atributo1 = "CH"; }, "TALLA CH no definido para este artículo",
         "cod_atributo1", AccionRenglon::Cancela},
        {"atributo del eje", [](RenglonPrecioVariable& r) { r.atributo1 = "CH"; r.usaAtributo1 = true; }, "", "",
         AccionRenglon::Ninguna},
        {"atributo sin renglon", [](RenglonPrecioVariable& r) { r.atributo1 = "GD"; r.usaAtributo1 = true; },
         "TALLA GD no definido para este artículo", "cod_atributo1", AccionRenglon::Cancela},
        {"atributo 2", [](RenglonPrecioVariable& r) { r.atributo2 = "AZ"; }, "Atributo2 AZ no definido para este artículo",
         "cod_atributo2", AccionRenglon::Cancela},
        {"sucursal", [](RenglonPrecioVariable& r) { r.sucursal = "009"; }, "Sucursal: 009 no existente", "sucursal",
         AccionRenglon::Cancela},
        {"cliente", [](RenglonPrecioVariable& r) { r.cliente = 7; }, "Cliente: 7 no existente", "num_cliente",
         AccionRenglon::Cancela},
        {"cliente valido", [](RenglonPrecioVariable& r) { r.cliente = 5; }, "", "", AccionRenglon::Ninguna},
        {"grupo", [](RenglonPrecioVariable& r) { r.grupo = 4; }, "Grupo de clientes: 4 no existente",
         "num_grupo_clientes", AccionRenglon::Cancela},
        {"promocion", [](RenglonPrecioVariable& r) { r.promocion = "XX"; }, "Promoción: XX no existente",
         "cod_promocion", AccionRenglon::Cancela},
        {"repetido", [](RenglonPrecioVariable& r) { r.cantidadMinima = 3; }, "Precio ya registrado", "cod_atributo1",
         AccionRenglon::Borra},
        {"repetido al cambiar", [](RenglonPrecioVariable& r) { r.cantidadMinima = 3; r.insertando = false; }, "", "",
         AccionRenglon::Ninguna},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // The starting row passes as it is: article X1 at branch 001, being inserted, with a
        // maximum of 10. Each case then changes only what it needs.
        RenglonPrecioVariable r;
        r.articulo = "X1";
        r.sucursal = "001";
        r.sucursalActual = "001";
        r.cantidadMaxima = 10;
        r.insertando = true;
        r.tituloAtributo1 = "TALLA";
        if (k.cambia)
            k.cambia(r);
        const auto res = ValidaPrecioVariable(r, c);
        EXPECT_EQ(res.mensaje, QString::fromUtf8(k.mensaje));
        EXPECT_EQ(res.columna, QString::fromUtf8(k.columna));
        EXPECT_EQ(res.accion, k.accion);
    }
    // centralised customers: the customer's branch is the one that keeps them
    RenglonPrecioVariable r;
    r.articulo = "X1";
    // The price row belongs to 002 while the customers are kept at 001. Customer 5 is unknown at
    // 002, so the row passes only if the look-up is made with sucursalClientes.
    r.sucursal = "002";
    r.cantidadMaxima = 1;
    r.clientesCentralizados = true;
    r.sucursalClientes = "001";
    r.cliente = 5;
    EXPECT_TRUE(ValidaPrecioVariable(r, c).ok);
    // ValidaPrecioVariable also writes to the row: it leaves in sucCliente the branch the customer
    // was found under, so the caller must go on with this same object.
    EXPECT_EQ(r.sucCliente, "001");
}

TEST(ImagenArticulo, SoloDentroDeLaCarpeta)
{
    EXPECT_EQ(ArchivosImagenArticulo("/img", "1001"), (QStringList{"/img/1001.bmp", "/img/1001.jpg"}));
    // The code is streamed into the failure text because this loop has no SCOPED_TRACE to tell
    // which one failed.
    for (const char* codigo : {"../1001", "A/B", "A\\B", "..", ""})
        EXPECT_TRUE(ArchivosImagenArticulo("/img", codigo).isEmpty()) << codigo;
}

} // namespace
