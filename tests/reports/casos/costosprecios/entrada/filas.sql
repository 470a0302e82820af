-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'N', costos_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
delete from impuestos;
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('A','IVA 16%',16,'I');
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('P','IEPS 8%',8,'E');
insert into provedores_maestro (cod_provedor,nombre) values ('PR1','BEBIDAS DEL NORTE');
insert into provedores_maestro (cod_provedor,nombre) values ('PR2','JABONERA');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('REFRESCO','REFRESCO DE COLA','N','PR1');
insert into articulos_maestro (cod_articulo,descripcion_larga,tipo_articulo,cod_provedor) values ('JABON','JABON DE TOCADOR','N','PR2');
-- the soft drink three times at 10, 10 and 16 (mean 12), with VAT and IEPS
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (1,'001','010','2024-03-05 10:00:00','2024-03-05 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,precio,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps,costo_promedio,cod_depto) values (1,'001',1,'REFRESCO','N',-1,10,10,0,0,'A','P',116,'1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,precio,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps,costo_promedio,cod_depto) values (1,'001',2,'REFRESCO','N',-5,10,50,0,0,'A','P',116,'1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,precio,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps,costo_promedio,cod_depto) values (1,'001',3,'REFRESCO','N',-1,16,16,0,0,'A','P',116,'1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,es_un_componente,cantidad,precio,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps,costo_promedio,cod_depto) values (1,'001',4,'JABON','N',-2,100,200,0,0,'A','','58','2');
-- a layaway of two articles with one payment of 100
insert into apartados_maestro (num_apartado,estatus) values (1,'P');
insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad) values (1,1,'JABON',1);
insert into apartados_articulos (num_apartado,id_apartado,cod_articulo,cantidad) values (1,2,'REFRESCO',1);
insert into apartados_pagos (num_apartado,id_pago,importe_pago,sucursal,fecha_hora_movim,fecha_hora_corte) values (1,1,100,'001','2024-03-05 12:00:00','2024-03-05 21:00:00');
