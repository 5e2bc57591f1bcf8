// The one routine through which the device library and the console program
// call the adapter library on 32-bit Windows (see CallExport.h). EBP, which
// both conventions preserve across a call, keeps the stack pointer of before
// the arguments; after the call the stack pointer is set back from it, so a
// callee that removed its arguments (stdcall) and one that did not (cdecl)
// leave the caller in the same state. The arguments are placed so that the
// stack is 16-byte aligned at the call, as GCC's code expects.
//
// cdecl itself: orvex_call_restoring_stack(function, words, count).
asm(R"(
  .text
  .globl _orvex_call_restoring_stack
  .def _orvex_call_restoring_stack; .scl 2; .type 32; .endef
_orvex_call_restoring_stack:
  pushl %ebp
  movl %esp, %ebp
  movl 12(%ebp), %edx        # words
  movl 16(%ebp), %ecx        # count
  leal 0(,%ecx,4), %eax
  subl %eax, %esp
  andl $-16, %esp            # aligned where the first argument lies
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  movl (%edx,%ecx,4), %eax
  movl %eax, (%esp,%ecx,4)
  jmp 1b
2:
  call *8(%ebp)
  movl %ebp, %esp            # whatever the callee removed
  popl %ebp
  ret
)");
