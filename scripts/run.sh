#!/usr/bin/env bash
# Builds the suite, lays out an installation and starts the main program in it.
#
# The installation lives in $RAVO_INSTALL_DIR (default: install/ in the repository):
#   Ravo/   the program folder (programs, CFG/LINK.CFG, CFG/SABLON.GDB, CFG/SABSYS.GDB, FRF/)
#   VERI/   the data folder (CFG/RAVOSYS.GDB, DATA/QK<company>/<period>.GDB)
# The program folder is refreshed from the build on every run; its LINK.CFG and the data
# folder are made only once. The first password of the ADMIN user is a setting of the
# installation: $RAVO_ADMIN_PASSWORD when set, otherwise a random one written to
# ADMIN-PASSWORD.txt (readable by you only) in the installation folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what runs here: the programs, the set-up tool and their templates; the test command
# builds the test programs.
BUILD_TARGET=ravo_programs bash scripts/build.sh
build=${BUILD_DIR:-build}

install_dir=${RAVO_INSTALL_DIR:-$PWD/install}
program_dir=$install_dir/Ravo
data_dir=$install_dir/VERI
password_file=$install_dir/ADMIN-PASSWORD.txt
mkdir -p "$install_dir"

setup_args=(--program-folder "$program_dir" --data-folder "$data_dir")
if [ ! -f "$data_dir/CFG/RAVOSYS.GDB" ] && [ -z "${RAVO_ADMIN_PASSWORD:-}" ]; then
  if [ ! -s "$password_file" ]; then
    first_password=$(set +o pipefail; LC_ALL=C tr -dc 'A-Z0-9' </dev/urandom | head -c 10)
    (umask 077; echo "$first_password" >"$password_file")
  fi
  setup_args+=(--admin-password-file "$password_file")
fi
"$build/bin/ravosetup" "${setup_args[@]}"

echo
echo "Installation: $install_dir"
echo "Log in as ADMIN to the company \"ÖRNEK FİRMA\"."
if [ -n "${RAVO_ADMIN_PASSWORD:-}" ]; then
  echo "First password: the value of RAVO_ADMIN_PASSWORD when the data folder was made."
elif [ -f "$password_file" ]; then
  echo "First password: in $password_file"
fi
echo

# The program reads CFG/PARAMS.INI relative to the folder it is started from.
cd "$program_dir"
exec ./Ravo "$@"
