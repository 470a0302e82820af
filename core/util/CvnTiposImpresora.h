#pragma once
// The printer definition of the text prints (table impresoras), loaded by
// CargaImpresora.
#include <QString>

// Escape sequences already turned into characters by CodigosATexto.
struct impresoras {
    QString id_impresora;
    QString nombre;
    QString tipo_impresora;
    QString retorno_de_carro;
    QString salto_linea;
    QString salto_hoja;
    QString salta_lineas_inicio;
    QString salta_lineas_final;
    QString tipo_letra;
    QString tipo_letra_inicio;
    QString tipo_letra_fin;
    QString separacion_entre_lineas;
    QString paso_comprimido;
    QString lineas_por_pagina;
    QString corta_papel;
    QString suelta_hoja;
    QString reset_impresora;
    QString lectura_bascula;
    QString abre_cajon;
    QString codigo_barras;
    qint16 calor_impresora = 0;
    qint16 columnas = 0;
    bool vista_previa = false;
};

extern impresoras gImpresora;
