-- The demo's supplier: every seeded article names supplier 001, so it must
-- exist before the first purchase order, and the reports by supplier find
-- the articles under it.
-- Run once on a newly created demo database.
INSERT INTO provedores_maestro (cod_provedor, nombre, direccion, colonia, ciudad, cod_postal, rfc, cuenta_poliza,
                                fax, contacto1, email, telefono, contacto2, tiempo_entrega, id_negocio,
                                dias_credito)
  SELECT '001', 'DISTRIBUIDORA DEMOSTRACION', 'AV. REFORMA 100', 'CENTRO', 'CIUDAD DE MEXICO', '06000',
         'DDE010101AAA', '', '', 'VENTAS', '', '5555555555', '', '3 DIAS', '', 30
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM provedores_maestro WHERE cod_provedor = '001');
