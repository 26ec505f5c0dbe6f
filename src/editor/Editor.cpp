// The certificate editor.
