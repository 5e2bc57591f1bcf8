// The welcome page's Copy buttons: a resource string to the clipboard.
document.querySelectorAll('button.copy').forEach((button) => {
  button.addEventListener('click', () => {
    const text = button.dataset.copy;
    if (navigator.clipboard) {
      navigator.clipboard.writeText(text).then(() => { button.textContent = 'Copied'; });
    } else {
      window.prompt('Copy the resource string:', text);
    }
  });
});
