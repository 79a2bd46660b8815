#!/usr/bin/env bash
# Starts the built program on a demo mailbox: a private Dovecot on a free loopback
# port holding three sample messages, and a temporary program folder whose settings
# point at it with an interval of one minute. Dovecot stops and every file goes
# when the program ends; the user's own settings are never read or written.
#   tools/demo.sh <folder of the built program>
set -euo pipefail

built=$(cd "${1:?usage: $0 <folder of the built program>}" && pwd)
dovecot=$(PATH=$PATH:/usr/sbin:/sbin command -v dovecot) || {
    echo "The demo needs Dovecot's POP3 server (package dovecot-pop3d)." >&2
    exit 1
}
demo=$(mktemp -d "${TMPDIR:-/tmp}/brindle-demo.XXXXXX")
dovecot_pid=
cleanup() {
    if [ -n "$dovecot_pid" ]; then
        kill "$dovecot_pid" 2>/dev/null || true
        wait "$dovecot_pid" 2>/dev/null || true
    fi
    rm -rf "$demo"
}
trap cleanup EXIT

mailbox=$demo/mailbox
program=$demo/program
work=$demo/work
mkdir -p "$mailbox"/home/alice/Maildir/{new,cur,tmp} "$program/★MailData" "$work"
password=$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')

accepts() { # port: whether something answers on 127.0.0.1:port
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port nobody answers on, from at most 50 tries.
free_port() {
    local port
    for _ in $(seq 50); do
        port=$((20000 + RANDOM % 40000))
        if ! accepts "$port"; then
            echo "$port"
            return 0
        fi
    done
    echo "No free loopback port found." >&2
    return 1
}

encoded() { # text: a MIME encoded word for a header
    printf '=?UTF-8?B?%s?=' "$(printf '%s' "$1" | base64 -w0)"
}

# number sender address subject body: a message in the maildir, as delivery leaves it.
deliver() {
    printf 'From: %s <%s@localhost>\nTo: alice@localhost\nSubject: %s\nDate: %s\n' \
        "$(encoded "$2")" "$3" "$(encoded "$4")" "$(date -R)" >"$mailbox/message"
    printf 'Message-ID: <demo%s.%s@localhost>\nMIME-Version: 1.0\n' "$1" "$$" >>"$mailbox/message"
    printf 'Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n%s\n' \
        "$5" >>"$mailbox/message"
    mv "$mailbox/message" "$mailbox/home/alice/Maildir/new/$(date +%s).M$1P$$.brindle-demo"
}

deliver 1 山田花子 hanako 週末のお花見について \
    'こんにちは。土曜日のお花見は、十時に駅前で待ち合わせでいかがでしょうか。'
deliver 2 鈴木一郎 ichiro 会議資料の送付 \
    'お疲れさまです。明日の会議の資料をお送りします。ご確認ください。'
deliver 3 ブリンドル brindle デモへようこそ \
    'このメールはデモ用のメールボックスのサンプルです。メニューの「戻す」で元の画面に戻ります。'

printf 'alice:{PLAIN}%s::::::\n' "$password" >"$mailbox/passwd"
chmod 644 "$mailbox/passwd"

# Dovecot reads mail as root never: a root demo hands the mailbox to the "dovecot"
# user; an ordinary user's demo runs every Dovecot process as that user.
if [ "$(id -u)" -eq 0 ]; then
    mail_user=dovecot
    chmod 755 "$demo" "$mailbox"
    chown -R dovecot:dovecot "$mailbox/home"
    if ! runuser -u dovecot -- test -r "$mailbox/passwd"; then
        echo "The user dovecot cannot reach $mailbox; set TMPDIR to a folder everyone may enter." >&2
        exit 1
    fi
    service_users=
else
    mail_user=$(id -un)
    service_users="default_internal_user = $mail_user
default_login_user = $mail_user
default_internal_group = $(id -gn)"
fi
port=$(free_port)
cat >"$mailbox/dovecot.conf" <<CONF
protocols = pop3
listen = 127.0.0.1
base_dir = $mailbox/run
state_dir = $mailbox/state
log_path = $mailbox/dovecot.log
info_log_path = $mailbox/dovecot.log
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain apop
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = $mailbox/passwd
}
userdb {
  driver = static
  args = uid=$(id -u "$mail_user") gid=$(id -g "$mail_user") home=$mailbox/home/alice
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = $port
  }
}
service anvil {
  chroot =
}
$service_users
CONF

"$dovecot" -F -c "$mailbox/dovecot.conf" &
dovecot_pid=$!
# Up to 20 s for Dovecot to answer.
for _ in $(seq 200); do
    if accepts "$port"; then
        break
    fi
    if ! kill -0 "$dovecot_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if ! accepts "$port"; then
    echo "Dovecot did not start; its log:" >&2
    cat "$mailbox/dovecot.log" >&2 || true
    exit 1
fi

# The program folder: the program, its data files and the settings (Shift-JIS,
# CR LF; these are plain ASCII). The mail server file lies in the working directory.
cp "$built/brindle" "$built/brindle-scene" "$program/"
cp -r "$built/Sound" "$built/画像データ" "$program/"
printf '[EXEINI]\r\nNUMBER2=1\r\n' >"$program/★MailData/ini.ini"
printf '[EXEINI]\r\nNAME=alice\r\nNAME2=%s\r\nNAME3=1\r\n' "$password" \
    >"$program/★MailData/iniIdPass.ini"
chmod 600 "$program/★MailData/iniIdPass.ini"
printf 'SMTP=127.0.0.1\r\nPOP3=pop3://127.0.0.1:%s\r\nMAIL=alice@localhost\r\nAPOP=0\r\n' \
    "$port" >"$work/lunaro.ini"

echo "Demo mailbox with 3 messages on pop3://127.0.0.1:$port; the first check comes after one minute."
echo "Close the window to end the demo."
status=0
(cd "$work" && "$program/brindle") || status=$?
exit "$status"
