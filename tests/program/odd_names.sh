# Image names that are not plain image files, as a user or a hostile folder might leave them:
# a FIFO, a socket, links to endless devices, a folder, a huge sparse file, a large junk file and
# an empty one. Each must end the program at once with status 2 and one line naming the file,
# without waiting on the name and without taking in more memory than a normal start.
source "$(dirname "$0")/lib.sh"
# The runner below needs the whole standard library (resource, for os.wait4): python3, which
# the test command installs before the tests start.
/usr/bin/python3 -c 'import resource' 2>/dev/null ||
    fail "python3 with its resource module is missing"
start_display

# run_measured TAG FOLDER: runs selvane in the folder as a user would start it there and waits
# for it; kills it after a deadline (a FIFO once made the program wait for ever). Leaves its
# output in $TMP/TAG.{out,err} and prints its status ("hung" when killed), its peak resident
# memory in kB (the kernel's high-water mark, as VmHWM, from wait4) and its run time in seconds.
run_measured() {
    with_user_locale /usr/bin/python3 - "$((10 * SLOW))" "$TMP/$1.out" "$TMP/$1.err" "$2" "$BUILD/selvane" \
        "${SELVANE_PRELOAD:-}" <<'EOF'
import os, signal, sys, time
deadline, out, err, folder, program, preload = sys.argv[1:]
start = time.monotonic()
pid = os.fork()
if pid == 0:
    try:
        os.chdir(folder)
        for fd, path, flags in ((0, os.devnull, os.O_RDONLY),
                                (1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC),
                                (2, err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC)):
            os.dup2(os.open(path, flags, 0o644), fd)
        env = dict(os.environ)
        if preload:
            env["LD_PRELOAD"] = preload
        os.execve(program, ["selvane"], env)
    finally:
        os._exit(127)
hung = False
while True:
    done, status, usage = os.wait4(pid, os.WNOHANG)
    if done:
        break
    if time.monotonic() - start > float(deadline):
        os.kill(pid, signal.SIGKILL)
        done, status, usage = os.wait4(pid, 0)
        hung = True
        break
    time.sleep(0.005)
code = os.waitstatus_to_exitcode(status)
print("hung" if hung else code if code >= 0 else 128 - code, usage.ru_maxrss,
      "%.3f" % (time.monotonic() - start))
EOF
}

# The two large files are made once and linked into each folder that uses them. The sparse one
# has the headers of the largest image accepted (16384 x 16384, 24 bits) and a 3 GiB length;
# the junk is real bytes that begin like a bitmap.
mkdir "$TMP/shared"
{
    printf 'BM\x36\x00\x00\xc0\x00\x00\x00\x00\x36\x00\x00\x00'
    printf '\x28\x00\x00\x00\x00\x40\x00\x00\x00\x40\x00\x00\x01\x00\x18\x00'
    head -c 24 /dev/zero
} >"$TMP/shared/sparse"
truncate -s 3G "$TMP/shared/sparse"
yes BMjunk | head -c 300M >"$TMP/shared/junk" || true
[[ $(stat -c %s "$TMP/shared/junk") == $((300 << 20)) ]] || fail "could not write the junk file"

# odd KIND FILE: puts a name of the given kind in place of the image file.
odd() {
    local kind=$1 file=$2
    rm -f "$file"
    case $kind in
        fifo) mkfifo "$file" ;;
        socket) /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$file" ;;
        zero-link) ln -s /dev/zero "$file" ;;
        urandom-link) ln -s /dev/urandom "$file" ;;
        folder) mkdir "$file" ;;
        sparse-3g) ln "$TMP/shared/sparse" "$file" ;;
        junk-300m) ln "$TMP/shared/junk" "$file" ;;
        empty) : >"$file" ;;
        *) fail "unknown kind $kind" ;;
    esac
}

KINDS=(fifo socket zero-link urandom-link folder sparse-3g junk-300m empty)
FILES=(niebo1.bmp dno2.bmp zagiel.bmp drewno.bmp niebo1nrm.bmp)
limit_kb=$((100 * 1024))
problems=()
cases=0
for i in "${!KINDS[@]}"; do
    kind=${KINDS[i]}
    # Two of the five files per kind, so that every file is met and most at a later slot.
    for file in "${FILES[i % 5]}" "${FILES[(i + 2) % 5]}"; do
        dir=$(make_folder "$kind-$file")
        odd "$kind" "$dir/$file"
        read -r status peak seconds < <(run_measured case "$dir")
        note "$kind as $file: status $status, peak resident memory $peak kB, $seconds s"
        what="$kind as $file"
        err=$(program_err case)
        if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer' <<<"$err"; then
            problems+=("$what: sanitizer report: $(head -c 2000 <<<"$err")")
        fi
        [[ $status == 2 ]] || problems+=("$what: status $status, not 2")
        [[ -z "$(program_out case)" ]] || problems+=("$what: standard output '$(program_out case)'")
        [[ $(wc -l <"$TMP/case.err") == 1 ]] && grep -qF "\"$file\"" "$TMP/case.err" ||
            problems+=("$what: standard error should be one line naming $file: '$(head -c 500 <<<"$err")'")
        # A sanitizer build keeps freed memory back and maps large shadow areas, so there the
        # figure says nothing about the reader.
        if ((SLOW == 1 && peak >= limit_kb)); then
            problems+=("$what: peak resident memory $peak kB, limit $limit_kb kB")
        fi
        rm -rf "$dir"
        cases=$((cases + 1))
    done
done
if ((${#problems[@]})); then
    printf 'FAIL: %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "odd names: all $cases cases passed"
