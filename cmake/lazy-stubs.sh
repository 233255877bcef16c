#!/bin/sh
# Writes an assembly file of entry points for one shared library: each takes
# the library's real function from its slot, and the first call of each loads
# the library and looks the function up (brimora_lazy_resolve).
#   lazy-stubs.sh NM LIBRARY SONAME ID OUTPUT
set -eu
nm=$1 library=$2 soname=$3 id=$4 output=$5

# Plain functions only: weak symbols are inline or template code our own
# objects may define too, and a stub would draw those calls into the library.
"$nm" -D --defined-only "$library" |
  awk '$2 == "T" || $2 == "i" { sub(/@.*/, "", $3); print $3 }' | sort -u |
  awk -v soname="$soname" -v id="$id" '
    { names[n++] = $0 }
    END {
      print "# Generated from " soname "; do not edit."
      print "\t.section .note.GNU-stack,\"\",@progbits"
      print "\t.text"
      for (i = 0; i < n; i++) {
        s = names[i]
        print "\t.globl " s "\n\t.hidden " s "\n\t.type " s ",@function\n" s ":"
        print "\tmovq .Lslots_" id "+" 8 * i "(%rip), %r11"
        print "\ttestq %r11, %r11\n\tjz 1f\n\tjmp *%r11"
        print "1:\tmovl $" i ", %r11d\n\tjmp .Lresolve_" id
        print "\t.size " s ", .-" s
      }
      # Keeps every argument register, the vector ones included, across the look-up.
      print ".Lresolve_" id ":"
      print "\tpushq %rdi\n\tpushq %rsi\n\tpushq %rdx\n\tpushq %rcx\n\tpushq %r8\n\tpushq %r9\n\tpushq %rax\n\tpushq %r10"
      print "\tsubq $136, %rsp"
      for (r = 0; r < 8; r++) print "\tmovdqu %xmm" r ", " 16 * r "(%rsp)"
      print "\tleaq .Llibrary_" id "(%rip), %rdi\n\tmovl %r11d, %esi"
      print "\tcall brimora_lazy_resolve"
      print "\tmovq %rax, %r11"
      for (r = 0; r < 8; r++) print "\tmovdqu " 16 * r "(%rsp), %xmm" r
      print "\taddq $136, %rsp"
      print "\tpopq %r10\n\tpopq %rax\n\tpopq %r9\n\tpopq %r8\n\tpopq %rcx\n\tpopq %rdx\n\tpopq %rsi\n\tpopq %rdi"
      print "\tjmp *%r11"
      print "\t.section .rodata"
      print ".Lsoname_" id ":\n\t.asciz \"" soname "\""
      print "\t.p2align 2\n.Loffsets_" id ":"
      offset = 0
      for (i = 0; i < n; i++) { print "\t.long " offset; offset += length(names[i]) + 1 }
      print ".Lnames_" id ":"
      for (i = 0; i < n; i++) print "\t.asciz \"" names[i] "\""
      # soname, slots, names, offsets, count, then the handle once loaded.
      print "\t.data\n\t.p2align 3\n.Llibrary_" id ":"
      print "\t.quad .Lsoname_" id "\n\t.quad .Lslots_" id "\n\t.quad .Lnames_" id "\n\t.quad .Loffsets_" id
      print "\t.quad " n "\n\t.quad 0"
      print "\t.bss\n\t.p2align 3\n.Lslots_" id ":\n\t.zero " (n > 0 ? 8 * n : 8)
    }' >"$output.tmp"
mv "$output.tmp" "$output"
