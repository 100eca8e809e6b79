# Sourced by the install tests. as_other_user COMMAND...: runs the command as a
# user other than root, as a contributor without root would: as nobody when the
# test runs as root, else as the user who runs the test.
as_other_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
