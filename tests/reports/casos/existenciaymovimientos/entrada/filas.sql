-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
delete from categorias_definicion where cod_definicion = '1';
insert into categorias_definicion (cod_definicion,descripcion) values ('1','DEPARTAMENTO');
insert into categorias_maestro (cod_definicion,cod_categoria,descripcion) values ('1','ABA','ABARROTES');
insert into categorias_maestro (cod_definicion,cod_categoria,descripcion) values ('1','FAR','FARMACIA');
insert into provedores_maestro (cod_provedor,nombre) values ('PR1','PROVEEDOR UNO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor,afecta_costos) values ('E01','ENTRADA COMPRA','M','E','S','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor,afecta_costos) values ('T01','TRASPASO ENTRADA','M','E','E','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor,afecta_costos) values ('010','VENTA MOSTRADOR','V','S','N','N');
-- ARTA comes in packages of 12; ARTB is no inventory article
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_cate1) values ('ARTA','ARTICULO A','S','S','','ABA');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_cate1) values ('ARTB','SERVICIO B','N','S','','ABA');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_cate1) values ('ARTC','ARTICULO C','S','S','','FAR');
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','001',6,12,10,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTC','','','001',14,1,3,9);
-- ARTA: a purchase of 2 packages from PR1 leaving 7, then a ticket sale of 1
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,num_documento,cod_provedor) values (1,'001','E01','M','2024-03-05 09:00:00','2024-03-05 09:00:00',123,'PR1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (1,'001',1,'ARTA','ARTA',2,7,10,11);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,num_documento) values (2,'001','010','V','2024-03-06 10:00:00','2024-03-06 10:00:00',55);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (2,'001',1,'ARTA','ARTA',-1,6,10,11);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (2,'001',2,'ARTB','ARTB',-3,0,4,4);
-- ARTC: an invoiced sale of 3 with 1 free, then a transfer in from 002
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,num_documento,num_factura) values (3,'001','010','V','2024-03-07 11:00:00','2024-03-07 11:00:00',56,77);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,cuantos_gratis,existencia_articulo,costo_promedio,costo_ultima_entrada) values (3,'001',1,'ARTC','ARTC',-3,-1,10,3,3);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,num_documento,sucursal_origen,sucursal_destino) values (4,'001','T01','M','2024-03-08 12:00:00','2024-03-08 12:00:00',9,'002','001');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (4,'001',1,'ARTC','ARTC',5,15,3,3);
-- at midnight after the end date: the next period's
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,num_documento) values (5,'001','010','V','2024-04-01 00:00:00','2024-04-01 00:00:00',57);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (5,'001',1,'ARTC','ARTC',-1,14,3,3);
