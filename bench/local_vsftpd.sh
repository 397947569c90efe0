# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the upload benchmarks: start_vsftpd WORK starts an anonymous, writable vsftpd on
# 127.0.0.1 serving WORK/root, with no limit on clients; it sets $port, and $pid for the
# caller's exit trap to end it.
start_vsftpd() {
  local work="$1"
  port="$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  mkdir -p "$work/root" "$work/empty"
  cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
run_as_launching_user=YES
background=NO
seccomp_sandbox=NO
anonymous_enable=YES
no_anon_password=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_umask=022
anon_root=$work/root
secure_chroot_dir=$work/empty
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
xferlog_enable=NO
max_clients=0
max_per_ip=0
CONF
  vsftpd "$work/vsftpd.conf" &
  pid=$!
  sleep 0.5
}
