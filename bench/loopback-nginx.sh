# Sourced by the load-test benches: nginx on 127.0.0.1 (a free port) that
# answers every request with {"ok":true}. After `start_loopback_nginx`:
# $work (a temporary folder, removed at exit), $port and $url; nginx is
# stopped at exit, also on failure or interrupt. Needs nginx (nginx-light).

start_loopback_nginx() {
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
work=$(mktemp -d /tmp/loadtest-compare.XXXXXX)
chmod 755 "$work"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
conf=$work/nginx.conf
cat >"$conf" <<CONF
worker_processes 2;
worker_rlimit_nofile 20000;
pid $work/nginx.pid;
error_log $work/error.log warn;
events { worker_connections 10000; }
http {
  access_log off;
  client_body_temp_path $work/body;
  proxy_temp_path $work/proxy;
  fastcgi_temp_path $work/fastcgi;
  uwsgi_temp_path $work/uwsgi;
  scgi_temp_path $work/scgi;
  server {
    listen 127.0.0.1:$port backlog=4096;
    location / {
      default_type application/json;
      return 200 '{"ok":true}';
    }
  }
}
CONF

stop_nginx() {
  if [ -f "$work/nginx.pid" ]; then
    "$nginx_bin" -p "$work" -c "$conf" -s stop 2>/dev/null || kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
    for _ in $(seq 50); do [ -f "$work/nginx.pid" ] || break; sleep 0.1; done
  fi
  rm -rf "$work"
}
trap stop_nginx EXIT

"$nginx_bin" -p "$work" -c "$conf"
url=http://127.0.0.1:$port/
}
