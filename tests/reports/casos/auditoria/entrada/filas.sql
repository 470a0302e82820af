update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into fun_usuarios (clave_usuario,nombre) values ('A1','ANA');
insert into fun_usuarios (clave_usuario,nombre) values ('B2','BETO');
insert into fun_funciones (id_funcion,descripcion) values (21,'CANCELA');
insert into fun_funciones (id_funcion,descripcion) values (205,'ARTICULOS');
insert into fun_funciones (id_funcion,descripcion) values (210,'CLIENTES');
insert into fun_funciones (id_funcion,descripcion) values (300,'OTRA');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-12 09:00:00','A1',205,1,'M','uno');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-12 10:00:00','B2',210,1,'M','dos');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-12 11:00:00','A1',21,1,'M','tres');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-12 12:00:00','B2',300,1,'M','cuatro');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-12 13:00:00','A1',205,1,'M','cinco');
-- the next day at midnight and another branch
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('001','2024-03-13 00:00:00','A1',205,1,'M','medianoche');
insert into auditoria (sucursal_operacion,fecha_hora_mov,clave_usuario,id_funcion,caja,operacion,datos) values ('002','2024-03-12 14:00:00','A1',205,1,'M','otra sucursal');
