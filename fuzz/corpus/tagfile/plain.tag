plain text
