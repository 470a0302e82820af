-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
insert into provedores_maestro (cod_provedor,nombre) values ('PR1','TEXTILES DEL NORTE');
insert into provedores_maestro (cod_provedor,nombre) values ('PR2','JABONERA SA');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('CAMISA','CAMISA MANGA LARGA','N','PR1');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('JABON','JABON DE TOCADOR','N','PR2');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('KIT','KIT DE BAÑO','N','PR2');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('TOALLA','TOALLA','N','PR2');
-- an article of a supplier without its row: left out
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('VASO','VASO','N','PR9');
-- February: two shirts; March: three soaps with one free, a kit of a towel and a soap, a glass
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (1,'001','010','2024-02-20 10:00:00','2024-02-20 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,valor_descuentos) values (1,'001',1,'CAMISA','CAMISA','N',-2,232,32,0);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (2,'001','010','2024-03-05 10:00:00','2024-03-05 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,valor_descuentos,cuantos_gratis) values (2,'001',1,'JABON','JABON','N',-3,58,8,0,-1);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva,valor_descuentos) values (2,'001',2,'KIT','KIT','N',-1,116,16,10);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva) values (2,'001',3,'TOALLA','KIT','S',-1,0,0);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva) values (2,'001',4,'CAMISA','CAMISA','N',-1,116,16);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,es_un_componente,cantidad,total_neto,valor_iva) values (2,'001',5,'VASO','VASO','N',-1,11.6,1.6);
-- a layaway paid 100 here and 70 in the other branch
insert into apartados_maestro (num_apartado,estatus) values (1,'P');
insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad) values (1,1,'TOALLA',1);
insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad) values (1,2,'JABON',1);
insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_movim,fecha_hora_corte) values (1,1,100,'001','2024-03-05 12:00:00','2024-03-05 21:00:00');
insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_movim,fecha_hora_corte) values (1,2,70,'002','2024-03-06 12:00:00','2024-03-06 21:00:00');
